' A PUSH between two moves of a stored iterator makes the second move fail.
l = LIST(1, 2)
it = ITERATOR(l)
PRINT MOVE_NEXT(it);
x = PUSH(l, 3)
PRINT MOVE_NEXT(it);
PRINT "never";
