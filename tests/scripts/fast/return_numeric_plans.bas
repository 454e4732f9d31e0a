' RETURN of arithmetic: numbers of every kind, operands that are no
' number, calls inside the expression and a failure inside it
DEF advance(x)
  RETURN (x + 7) MOD 1000003
ENDDEF
DEF half(x)
  RETURN x / 2
ENDDEF
DEF square(x)
  RETURN x * x
ENDDEF
DEF bigger(x)
  RETURN x > 3
ENDDEF
DEF joined(a)
  RETURN a + "!"
ENDDEF
DEF plus_call(x)
  RETURN square(x) + 1
ENDDEF
DEF total(n)
  IF n = 0 THEN RETURN 0
  RETURN n + total(n - 1)
ENDDEF
DEF twice(x)
  RETURN x + x
ENDDEF
DEF signed(n)
  IF n > 0 THEN RETURN n * 2 ELSE RETURN n - 1
ENDDEF
DEF shaped(v, k)
  IF k = 1 THEN RETURN -v
  IF k = 2 THEN RETURN (v)
  IF k = 3 THEN RETURN square(v)
  RETURN LEN(v) * 2
ENDDEF
DEF ratio(x)
  RETURN 10 / x
ENDDEF
neg = LAMBDA (v) (
  RETURN 0 - v * 2
)
CLASS box
  VAR w = 4
  DEF area(h)
    RETURN w * h + 0.5
  ENDDEF
ENDCLASS
PRINT advance(1), " ", advance(1000000), " ", half(7), " ", half(8);
PRINT square(5000), " ", square(-3), " ", square(2.5);
PRINT bigger(2), " ", bigger(9), " ", joined("hi");
PRINT plus_call(4), " ", total(20), " ", ABS(neg(3)), " ", neg(1.5);
b = NEW box
PRINT b.area(3), " ", TYPE(advance(2)), " ", TYPE(half(3));
PRINT twice(2), " ", twice("ab"), " ", twice(1.5), " ", twice(3);
FOR i = -2 TO 2
  PRINT signed(i), " ",
NEXT
PRINT;
FOR pass = 1 TO 2
  PRINT shaped(3, 1), " ", shaped("t", 2), " ", shaped(4, 2), " ", shaped(5, 3), " ", shaped("abc", 4);
NEXT
PRINT ratio(4), " ", ratio(0);
