' An iterator whose list was gone before a variable stored it, copied to
' another variable and a dotted name: each copy holds nothing, and moving it
' fails instead of reading the freed list.
it = ITERATOR(LIST(1, 2))
other = it
PRINT TYPE(other);
l.it = ITERATOR(LIST(3))
PRINT TYPE(l.it);
PRINT MOVE_NEXT(other);
