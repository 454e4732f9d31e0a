' A loop whose first statement is a plain assignment of integer arithmetic
' runs it as a whole once it is remembered; every other case takes the
' statement step. The passes below cross from one way to the other.
s = 0
FOR i = 1 TO 8
  s = (s + i * 3) MOD 7
NEXT
PRINT "steady: ", s;
' the statement shares its line with another
t = 0
FOR i = 1 TO 6
  t = t + i : PRINT "shared ", t;
NEXT
' the value turns real past the exact integers, or by a real put in it
big = 16777200
FOR i = 1 TO 6
  big = big + 7
NEXT
PRINT "past exact: ", big;
v = 0
FOR i = 1 TO 7
  v = v + i
  IF i = 5 THEN v = 0.5
NEXT
PRINT "real: ", v;
' nested loops, the inner one fused, in a routine with its own names
DEF grid(rows, cols)
  cells = 0
  FOR r = 1 TO rows
    FOR c = 1 TO cols
      cells = cells + r * c
    NEXT
  NEXT
  RETURN cells
ENDDEF
PRINT "grid: ", grid(3, 4), " ", grid(2, 2);
' a remembered assignment followed by more of the body
FOR i = 1 TO 3
  n = i * i
  PRINT "square ", n;
NEXT
