' An iterator whose list was released before a variable stored it holds
' nothing; moving it fails instead of reading the freed list.
it = ITERATOR(LIST(1, 2))
PRINT MOVE_NEXT(it);
PRINT "never";
