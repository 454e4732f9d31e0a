' a site that bound numbers straight from its tokens still refuses an
' iterator, where the argument stands
DEF twice(a, b)
  RETURN a + b
ENDDEF
l = LIST(5)
FOR i = 0 TO 2
  x = i
  IF i = 2 THEN x = ITERATOR(l)
  PRINT twice(i, i), " ", twice(1, x);
NEXT
