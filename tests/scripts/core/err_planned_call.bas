' A call inside a worked-out expression fails on its third use.
DEF item(l, i)
  RETURN l(i) * 2
ENDDEF
l = LIST(1, 2)
FOR i = 0 TO 2
  PRINT 1 + item(l, i) + 1;
NEXT
