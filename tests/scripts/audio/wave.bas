' A wave counts its tones; PUSH appends one (with an optional volume) and
' answers the wave; a clone keeps its own copy of the tones.
w = wave()
PRINT TYPE(w), " ", LEN(w);
v = PUSH(w, 1, 440, 0.1, 0.5)
PUSH(w, 4097, 200, 0.2)
PRINT LEN(v);
c = CLONE(w)
PUSH(c, -4, 100, 0.1)
PRINT LEN(w), " ", LEN(c), " ", TYPE(c);
PRINT "VAL: ", TYPE(VAL(w));
