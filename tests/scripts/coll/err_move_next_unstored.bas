' An iterator made in MOVE_NEXT's own argument could never move again.
l = LIST(1, 2)
PRINT MOVE_NEXT(ITERATOR(l));
PRINT "never";
