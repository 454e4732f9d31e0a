' PLAY on a MIDI resource loops it and answers its length in seconds, an
' integer for a whole second; STOP on it answers whether it stopped.
m = load_resource("tune.mid")
d = PLAY(m, 1)
PRINT d, " ", TYPE(d);
STOP(m)
PRINT "stopped";
