' Four effects play at once; a fifth start says so and gives no value,
' and leaves the wave as it was.
w = wave()
PUSH(w, 1, 440, 20)
a = sfx w, 1
b = sfx w
c = sfx 2, 330, 20
d = sfx 3, 220, 20, 4, 110, 20
e = sfx w
PRINT "fifth: ", TYPE(e), ", tones: ", LEN(w);
STOP a
f = sfx w
PRINT "after a stop: ", TYPE(f);
