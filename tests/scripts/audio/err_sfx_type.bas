' Tone types run from -5 to 5 (with the glide bit 4096 of the magnitude
' aside): 6 is out of bound, and no effect starts.
id = sfx 4097, 200, 0.05, -4097, 400, 0.05
PRINT "glides";
id = sfx 6, 440, 0.5
PRINT "not reached";
