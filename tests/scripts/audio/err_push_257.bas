' A wave holds at most 256 tones: the 257th PUSH is out of bound.
w = wave()
FOR i = 1 TO 256
    PUSH(w, 1, 100 + i, 0.01)
NEXT
PRINT LEN(w);
PUSH(w, 1, 440, 0.01)
PRINT "not reached";
