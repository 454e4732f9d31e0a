' srnd makes the sequence repeatable
srnd(42)
first = LIST()
FOR i = 1 TO 20
  PUSH(first, rnd(1, 100))
NEXT
srnd(42)
same = 1
inside = 1
FOR i = 0 TO 19
  v = rnd(1, 100)
  IF v <> GET(first, i) THEN same = 0
  IF v < 1 OR v > 100 THEN inside = 0
NEXT
PRINT "repeatable: ", same, " inside: ", inside;
' a different seed gives a different sequence
srnd(43)
differs = 0
FOR i = 0 TO 19
  IF rnd(1, 100) <> GET(first, i) THEN differs = 1
NEXT
PRINT "another seed differs: ", differs;
' bounds near the largest integers come back exactly inside, never rounded
' past them
ok = 1
FOR i = 1 TO 200
  v = rnd(2147483600, 2147483647)
  IF v < 2147483600 OR v > 2147483647 THEN ok = 0
  w = rnd(-2147483648, -2147483600)
  IF w < -2147483648 OR w > -2147483600 THEN ok = 0
NEXT
PRINT "extremes inside: ", ok;
' rnd(1) gives 0 or 1, and both show up
seen0 = 0
seen1 = 0
FOR i = 1 TO 200
  v = rnd(1)
  IF v = 0 THEN seen0 = 1
  IF v = 1 THEN seen1 = 1
  IF v <> 0 AND v <> 1 THEN PRINT "bad: ", v;
NEXT
PRINT "rnd(1): ", seen0, " ", seen1;
' bare rnd gives a multiple of 0.01 from 0 to 1
ok = 1
FOR i = 1 TO 200
  f = rnd
  h = ROUND(f * 100)
  IF f < 0 OR f > 1 OR ABS(f * 100 - h) > 0.001 THEN ok = 0
NEXT
PRINT "fractions: ", ok;
