' plans of calls keep the values they made before a call that yields no
' number; the general way then goes on over the same values in the same
' order, with nothing left behind
DEF one(n)
  RETURN n
ENDDEF
DEF nothing(n)
  n = n + 1
ENDDEF
DEF noisy(n)
  PRINT "noisy ", n;
  RETURN n
ENDDEF
l = LIST(10, 20, 30)
v = l
' a value an operator took, then one still waiting, before the nil
PRINT 1 + one(2) * 3 + nothing(1) * 2;
PRINT one(4) - one(1) * 2 + one(1) + nothing(1);
PRINT (one(2) + 1) * (one(3) - nothing(1)), " ", one(2) * (5 - one(1) * nothing(1));
' a name that holds a list, reached after made values
PRINT one(2) * 3 + v(1), " ", 100 - one(5) * v(0) + 1;
' the calls and operators keep the scan's order across the change of way
PRINT noisy(1) * noisy(2) + noisy(3) - nothing(noisy(4)) + noisy(5);
' an operator's error after made values stands at the operator
m = MEM
FOR i = 1 TO 100
  y = one(i) * 2 + one(1) - nothing(i) + v(i MOD 3)
  z = (one(i) + 1) * one(2) + nothing(i) * one(3)
NEXT
after = MEM
PRINT after - m, " ", y, " ", z;
PRINT one(2) * 3 + one(1) MOD nothing(0);
