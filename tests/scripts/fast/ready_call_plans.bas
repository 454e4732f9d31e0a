' calls over numbers run again once their plan is made: each pass of a loop
' gives what the first pass gave, whatever the calls yield this time
DEF one(n)
  RETURN n
ENDDEF
DEF kind(n)
  IF n = 2 THEN RETURN "t" + STR(n)
  IF n = 3 THEN RETURN 1.5
  RETURN n
ENDDEF
sq = LAMBDA (x) (RETURN x * x)
nothing = LAMBDA (x) (x = x + 1)
same = LAMBDA (x) (RETURN x)
FOR i = 1 TO 4
  ' a lone call, a call with literals, calls on both sides
  a = one(i)
  b = 2 * one(i) - 1
  c = sq(i) + one(i) * 3
  PRINT a, " ", b, " ", c;
  ' a yield that changes kind from pass to pass
  PRINT kind(i) + kind(i), " ", kind(i);
  ' under a prefix operator's one-operand limit
  PRINT -one(i) + 10, " ", NOT one(i) + 1, " ", -sq(i) * 2;
NEXT
' a call that yields nothing, then a number, at the same place
FOR i = 1 TO 2
  IF i = 1 THEN f = nothing ELSE f = same
  PRINT f(i);
NEXT
' an operator that fails on a later pass stands where it did on the first
FOR i = 1 TO 3
  PRINT 10 + one(i) * kind(i * 2 - 1);
  PRINT 100 / (one(3 - i) * 2);
NEXT
