' A font file of the disk's content folder (flag 0), then back to the
' built-in font; a file that is not there is invalid data.
use_sound_font("font.sf2", 0)
PRINT "loaded";
PLAY "T240 L16 CDE", 0
use_sound_font()
PRINT "built-in";
use_sound_font("missing.sf2", 0)
PRINT "not reached";
