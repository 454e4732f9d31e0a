' The driver as a value, its settings and its verbs; no joystick is
' attached to a driver without a window.
d = driver()
PRINT TYPEOF(d), " ", VALID(d), " ", LEN(all_joysticks), " ", TYPE(all_joysticks);
set_fps(d, 60)
set_fps(d, 60.0, 20)
set_clearer(d, 0)
set_interpolator(d, "linear")
set_orderby(d, "map", "spr")
LOCK(d)
UNLOCK(d)
PRINT "set";
' Anything but the driver is "Invalid data".
set_fps(0, 60)
