' Going back to the built-in font while it plays already changes nothing,
' which is invalid data.
use_sound_font()
PRINT "not reached";
