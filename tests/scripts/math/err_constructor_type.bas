' a constructor's first argument of another kind is refused at once
PRINT "before";
v = VEC3(VEC3(1, 2, 3))
PRINT "not reached";
