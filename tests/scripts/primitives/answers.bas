' What the drawing functions answer on the windowless driver: palette
' entries as the script sees them, pixels, cells, frame tags and intervals,
' ground lines, and no input down. Called without brackets, they answer in
' assignments.
c = pget 1
PRINT c = rgba(16, 239, 8, 255), c = rgba(8, 239, 16, 255);
s = load_blank("sprite", 8, 4, 2)
sset s, 2, 7, 3, 9
a = sget s, 2, 7, 3
b = sget s, 1, 7, 3
PRINT a, " ", b;
sset s, 1, "Tag", "walk"
sset s, 2, "interval", 0.25
t = sget s, 1, "TAG"
i = sget s, 2, "interval"
PRINT t, " ", i;
q = load_blank("quantized", 4, 4)
iset q, 3, 3, 15
x = iget q, 3, 3
PRINT x;
m = load_blank("map", 6, 5, 2)
mset m, 1, 5, 4, 200
a = mget m, 1, 5, 4
b = mget m(1), 0, 5, 4
c = mget m, 1, 6, 4
PRINT a, " ", b, " ", c;
a = btn
b = btn(4, 1)
c = btnp
d = key
e = key(32)
f = keyp
PRINT a, b, c, d, e, f;
' Drawing calls record and answer nothing; names match in any case.
CIRCFILL 10, 10, 4, rgba(1, 2, 3, 255)
text 0, 0, 1.5
map m, 0, 0, VEC3(0, 0, 90)
spr s, 10, step_on(20), 45
