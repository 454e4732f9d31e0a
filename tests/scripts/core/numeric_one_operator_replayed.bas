' One operator over two literals or variables, each worked on three passes
' so that later passes replay the first: every operator, a literal on either
' side, two variables, integers and reals; then the passes where an operand
' stops holding a number, and where the operator needs its handler.
FOR pass = 1 TO 3
  k = pass * 3
  PRINT k + 1, " ", 1 - k, " ", k * k, " ", 7 / pass, " ", k / 3, " ", k MOD 4, " ", 10 MOD k, " ", k ^ 2;
  PRINT k = 6, " ", 6 <> k, " ", k < pass, " ", pass > 2, " ", k <= 6, " ", 3 >= pass, " ", k AND pass, " ", 0 OR pass;
  PRINT 2 + 3, " ", 2.5 * pass, " ", pass / 2, " ", pass - 0.5, " ", 16777217 = pass, " ", 16777216 + pass;
NEXT
' text joins text, a list is ordered against a number by its kind
FOR pass = 1 TO 3
  t = pass
  w = 2
  v = pass
  IF pass = 2 THEN t = "t"
  IF pass = 2 THEN w = "w"
  IF pass = 3 THEN v = LIST()
  PRINT t + w, " ", v = pass, " ", pass < v;
NEXT
' a zero divisor on the last pass: the first error is kept, the loop goes on
FOR d = 2 TO 0 STEP -1
  PRINT d, " ", 8 / d, " ", 8 MOD d;
NEXT
