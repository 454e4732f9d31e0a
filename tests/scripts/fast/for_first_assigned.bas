' A loop whose first statement assigns a plain variable something no plan
' runs as a whole (a call's result, a text) goes on to dispatch it straight
' away once the first passes are watched. Each loop runs past the watch, so
' the passes after it show what the statement step gives.
advance = LAMBDA (x) (
  RETURN (x + 7) MOD 11
)
s = 0
FOR i = 1 TO 8
  s = advance(s)
NEXT
PRINT "calls: ", s;
' the routine the call names changes on a later pass
g = 1
FOR i = 1 TO 8
  g = advance(g)
  IF i = 6 THEN advance = LAMBDA (x) ( RETURN x * 2 )
NEXT
PRINT "changed: ", g;
' a text that grows
t = ""
FOR i = 1 TO 7
  t = t + STR(i)
  IF i = 6 THEN PRINT "text: ", t;
NEXT
PRINT "text: ", t;
' the statement shares its line, and is followed by more of the body
u = ""
FOR i = 1 TO 7
  u = u + "a" : PRINT "shared ", u;
NEXT
FOR i = 1 TO 7
  w = advance(i)
  PRINT "more ", w;
NEXT
' a loop inside a lambda, whose body ends at its bracket
stars = LAMBDA (k) (
  v = ""
  FOR m = 1 TO k
    v = v + "*"
  NEXT
  RETURN v
)
PRINT stars(9);
' an error in the statement on a pass after the watch reports there
DIM cells(6)
FOR i = 1 TO 8
  c = cells(i) + i
  PRINT "cell ", c;
NEXT
PRINT "not reached";
