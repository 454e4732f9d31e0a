' STOP takes a channel (a real is truncated), an effect id, or anything
' else for channel 0; a channel that does not exist is no error.
PLAY "CDEFGAB", 1, 0, 1
STOP 1.9
STOP 5
STOP "x"
id = sfx 1, 440, 5
STOP id
set_volume(0.5, 0.5, 0.5)
set_volume()
PRINT "stopped";
