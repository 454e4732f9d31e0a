' PLAY takes frame numbers from 1 or tags, STOP goes back to frame 1; the
' flip functions set the sprite's mirror flags and conditions.
s = load_resource("hero.sprite")
PLAY(s)
PLAY(s, 2, 3, 0)
PLAY(s, 0, 0)
PLAY(s, "idle", "jump", 1, 1)
PLAY(s, "idle")
PLAY(s, "idle", 3)
STOP(s)
flip_x(s, 1)
flip_y(s, 0)
set_flip_condition(s, 1, -1)
PRINT "played";
PLAY(s, 1.5)
PRINT "not reached";
