' every kind of token a lone end or step can be, read where it stands or
' worked out, pass after pass
' literals, before and after the evaluator has seen them
FOR r = 1 TO 2
  FOR i = 1 TO 2 STEP 1
    PRINT "literal ", r, " ", i;
  NEXT
NEXT
FOR i = 1 TO "x"
  PRINT "never";
NEXT
PRINT "text literal end: ", i;
' TRUE and FALSE as bounds
FOR i = -2 TO TRUE
  PRINT "to true ", i;
NEXT
FOR i = 1 TO 2 STEP FALSE
  PRINT "false step ", i;
  EXIT
NEXT
' members of an instance, plain and through ME, inside a method
CLASS box
  VAR top = 2
  VAR by = 1
  DEF run()
    FOR i = 1 TO top STEP by
      PRINT "member ", i;
      top = 3
    NEXT
    FOR i = 1 TO me.top STEP me.by
      PRINT "me ", i;
    NEXT
  ENDDEF
ENDCLASS
b = NEW box
b.run()
FOR i = 1 TO b.top STEP b.by
  PRINT "dotted ", i;
NEXT
' an array's own name as the end or the step
DIM cells(2)
FOR i = 1 TO 2 STEP cells
  PRINT "never";
NEXT
PRINT "array step: ", i;
FOR i = 1 TO cells
  PRINT "never";
NEXT
PRINT "array end: ", i;
