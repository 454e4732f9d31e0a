' Leaving a routine releases what its locals refer to while their numbers
' stay for the next call, a lambda's locals stay whole, and a routine that
' holds only its parameters runs again and again alike.
DEF keep(x)
  IF x = 1 THEN
    l = LIST(1, 2)
    n = 5
  ENDIF
  PRINT TYPE(l), " ", n;
  RETURN 0
ENDDEF
r = keep(1)
r = keep(2)
grow = LAMBDA (x) (
  IF x = 1 THEN d = DICT(1, 2)
  PRINT TYPE(d);
  RETURN 0
)
r = grow(1)
r = grow(2)
DEF only(a, b)
  RETURN LEN(a) + b
ENDDEF
FOR i = 1 TO 300
  t = only(LIST(1, 2, 3), i)
NEXT
PRINT t;
