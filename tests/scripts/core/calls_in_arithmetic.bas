' calls inside arithmetic: what each call yields decides how the sum is
' made, and every kind of yield gives the same value, error and cursor
DEF one(n)
  RETURN n
ENDDEF
DEF txt(n)
  RETURN "t" + STR(n)
ENDDEF
DEF nothing(n)
  n = n + 1
ENDDEF
DEF noisy(n)
  PRINT "noisy ", n;
  RETURN n
ENDDEF
DEF fails(n)
  RETURN n / 0
ENDDEF
square = LAMBDA (x) (RETURN x * x)
half = LAMBDA (x) (RETURN x / 2)
shout = LAMBDA (x) (RETURN "s" + STR(x))
' integers, reals and both, with literals on either side
PRINT one(2) + 3, " ", 4 - one(1), " ", one(3) * one(4), " ", one(7) MOD 4;
PRINT one(1.5) + 1, " ", 2 * one(0.25), " ", half(3) + half(1), " ", one(9) / 2;
PRINT one(2147483647) + 1, " ", one(3) = 3, " ", one(2) < 1.5, " ", one(1) + one(2) * one(3);
PRINT square(3) + 1, " ", (one(1) + 2) * (3 + square(2)), " ", square(square(2)) - 1;
' a lone call
x = square(5)
PRINT x, " ", one(-4);
' calls that yield no number
PRINT txt(1) + txt(2), " ", txt(3);
PRINT nothing(1), " ", one(txt(4));
l = LIST(1, 2, 3)
d = DICT(1, "a", 2, "b")
PRINT LEN(one(l)), " ", LEN(one(d));
' a name called that holds something else
v = square
PRINT v(6) - 1;
v = l
PRINT v(1) + 10;
v = d
PRINT v(2) + "!";
DIM arr(3)
arr(1) = 5
PRINT arr(1) + one(1);
' the order of calls and operators stays the scan's
PRINT noisy(1) + noisy(2) * noisy(3);
' a routine called inside a method
CLASS counter
  VAR base = 10
  DEF add(n)
    RETURN base + n
  ENDDEF
  DEF twice(n)
    RETURN add(n) + add(n)
  ENDDEF
ENDCLASS
c = NEW(counter)
PRINT c.twice(1);
' what a loop makes of a name whose value changes kind
FOR i = 1 TO 3
  IF i = 1 THEN f = square
  IF i = 2 THEN f = shout
  IF i = 3 THEN f = half
  PRINT f(i) + f(i);
NEXT
' memory stays flat across many calls
m = MEM
FOR i = 1 TO 200
  y = one(i) + square(i)
NEXT
after = MEM
PRINT after - m, " ", y;
' an error inside the call stands where it happens, in the routine's line
PRINT fails(1) + 1;
