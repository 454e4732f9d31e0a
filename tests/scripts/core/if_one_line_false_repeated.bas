' One-line IFs judged false again and again, then true: where a false
' condition goes on (its line's end, or its ELSE) must not depend on how
' often the line ran before, however long the line.
count = 0
FOR i = 1 TO 6
  IF i MOD 3 = 0 THEN PRINT "three "; i : count = count + 1
  IF i > 4 THEN PRINT "big "; i ELSE PRINT "small "; i
  IF i = 6 THEN PRINT "last" : PRINT "and done"
  IF i < 0 THEN PRINT "never" : count = count - 100
NEXT
PRINT "count "; count
DEF pick(n)
  IF n < 0 THEN RETURN "negative"
  IF n = 0 THEN RETURN "zero" ELSE IF n > 10 THEN RETURN "large"
  RETURN "small"
ENDDEF
FOR j = -1 TO 13 STEP 7
  PRINT pick(j); " ";
  PRINT pick(j)
NEXT
total = 0
FOR k = 1 TO 4
  IF k = 4 THEN total = total + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1
NEXT
PRINT "total "; total
FOR k = 1 TO 3
  IF k = 3 THEN PRINT "at three" : PRINT undefined_fn(k)
NEXT
