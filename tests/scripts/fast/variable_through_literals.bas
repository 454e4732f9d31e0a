' One variable taken through operators with literals, each worked on
' several passes so that later passes replay the first: the variable on
' either side, results leaving the range a real holds exactly on the way
' and at the end, a variable past that range, one that holds a real on
' one pass, a routine's and a lambda's RETURN of such a value, and a text
' on the last pass, which stops the program where the full evaluation
' would.
FOR pass = 1 TO 4
  x = pass * 5000000 - 3
  PRINT (x + 7) MOD 1000003, " ", (7 - x) * 3, " ", 2 * x + 1, " ", (x * 4) - 16777216, " ", (x + 1) * 2 MOD 9;
NEXT
FOR pass = 1 TO 3
  v = 16777215 + pass
  PRINT (v + 0) * 1, " ", (v - 2) - 1, " ", (v * 2) / 4;
NEXT
FOR pass = 1 TO 3
  v = pass
  IF pass = 2 THEN v = 2.5
  PRINT (v + 1) * 2, " ", 10 - v * 2;
NEXT
DEF stride(n)
  RETURN (n * 3 + 1) MOD 17
ENDDEF
advance = LAMBDA (x) (
  RETURN (x + 7) MOD 1000003
)
s = 0
t = 5
FOR pass = 1 TO 5
  s = advance(s)
  t = stride(t)
  PRINT s, " ", t;
NEXT
FOR pass = 1 TO 2
  v = pass
  IF pass = 2 THEN v = "v"
  PRINT (v + 1) * 2;
NEXT
