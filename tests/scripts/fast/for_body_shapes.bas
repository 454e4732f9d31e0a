' a loop's pass steps over its head's line end and stops at its NEXT the
' same way whatever shape the body has around them
' a blank line and a comment after the head, before the first statement
FOR i = 1 TO 2

  ' a comment line
  PRINT "blank ", i;
NEXT
' an empty body, a NEXT right after the head, with and without its name
FOR i = 1 TO 3
NEXT
FOR i = 1 TO 3
NEXT i
PRINT "empty: ", i;
' the head closed by a colon, the body on the same line
FOR i = 1 TO 2 : PRINT "colon ", i; : NEXT
FOR i = 1 TO 2 : NEXT
' a head whose bounds are worked out, ending on the same line end
n = 2
FOR i = 1 TO n + 1 STEP n - 1
  PRINT "long ", i;
NEXT
FOR i = 1 TO n STEP 1
  PRINT "lone step ", i;
NEXT
' statements sharing a line, a NEXT after a colon
FOR i = 1 TO 2
  a = i : b = i * 2
  PRINT a + b; : NEXT
' two NEXTs a pass may reach, and a NEXT of an outer loop
FOR i = 1 TO 4
  IF i MOD 2 = 0 THEN NEXT
  PRINT "odd ", i;
NEXT
FOR i = 1 TO 2
  FOR j = 1 TO 3
    IF j = 2 THEN NEXT i
    PRINT "pair ", i, j;
  NEXT j
NEXT i
' a body that ends with a block, so that a line end on its own comes
' before the NEXT
FOR i = 1 TO 3
  IF i <> 2 THEN
    PRINT "block ", i;
  ENDIF
NEXT
FOR i = 1 TO 2
  w = 0
  WHILE w < i
    w = w + 1
  WEND
  PRINT "while ", i, " ", w;
NEXT
FOR i = 1 TO 2
  FOR j = 1 TO i
    PRINT "inner ", i, j;
  NEXT j
NEXT i
' EXIT in the first statement, and a loop entered again after it
FOR r = 1 TO 2
  FOR i = 1 TO 5
    IF i = 2 THEN EXIT
    PRINT "exit ", r, i;
  NEXT
NEXT
' FOR ... IN takes the same steps
FOR x IN LIST(1, 2)
  PRINT "in ", x;
NEXT
FOR x IN LIST(1, 2)

  PRINT "in blank ", x;
NEXT
FOR x IN LIST(1, 2) : PRINT "in colon ", x; : NEXT
' a loop in a routine and in a lambda, called from a loop's first statement
DEF total(k)
  t = 0
  FOR m = 1 TO k
    t = t + m
  NEXT
  RETURN t
ENDDEF
twice = LAMBDA (k) (
  u = 0
  FOR m = 1 TO k
    u = u + 2
  NEXT
  RETURN u
)
FOR i = 1 TO 3
  PRINT total(i), " ", twice(i);
NEXT
' an error in the first statement after the head reports there
DIM cells(3)
FOR i = 1 TO 2
  PRINT cells(i * 3);
NEXT
