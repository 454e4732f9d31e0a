' A loop whose body opens with a block IF comparing the element at its own
' counter with a literal: every comparison, the literal on either side, a
' subscript that only holds the counter's value, and the readings that leave
' the quick way: a counter past either end, a counter turned real, a text
' array, a name bound anew on the way. Each loop prints the counters whose
' condition held, as digits.
DIM cell(6)
cell(0) = -1
cell(1) = 0
cell(2) = 0.5
cell(3) = 1
cell(4) = 16777217
cell(5) = 0
DEF held(name, digits)
  PRINT name, " ", digits;
ENDDEF
n = 0
FOR i = 0 TO 5
  IF cell(i) = 0 THEN
    n = n * 10 + i
  ENDIF
NEXT
held("=", n)
n = 0
FOR i = 0 TO 5
  IF cell(i) <> 0 THEN
    n = n * 10 + i
  ENDIF
NEXT
held("<>", n)
n = 0
FOR i = 0 TO 5
  IF cell(i) < 1 THEN
    n = n * 10 + i
  ENDIF
NEXT
held("<", n)
n = 0
FOR i = 0 TO 5
  IF 1 < cell(i) THEN
    n = n * 10 + i
  ENDIF
NEXT
held("1 <", n)
n = 0
FOR i = 0 TO 5
  IF cell(i) >= 0 THEN
    n = n * 10 + i
  ENDIF
NEXT
held(">=", n)
n = 0
FOR i = 0 TO 5
  IF 0 >= cell(i) THEN
    n = n * 10 + i
  ENDIF
NEXT
held("0 >=", n)
n = 0
FOR i = 0 TO 5
  IF cell(i) > -1 THEN
    n = n * 10 + i
  ELSE
    n = n * 10 + 9
  ENDIF
NEXT
held("> else", n)
n = 0
FOR i = 5 TO 0 STEP -1
  IF 0 <= cell(i) THEN
    n = n * 10 + i
  ENDIF
NEXT
held("0 <= down", n)
' a literal a real cannot hold exactly compares by the real views
n = 0
FOR i = 0 TO 5
  IF cell(i) = 16777216 THEN
    n = n * 10 + i
  ENDIF
NEXT
held("= 16777216", n)
' the cells the loop itself marks are read as they are now
n = 0
FOR i = 0 TO 5
  IF cell(i) = 0 THEN
    n = n * 10 + i
    cell(5 - i) = 0
  ENDIF
NEXT
held("marking", n)
' k holds the value the counter held a pass before, under its own name
n = 0
k = 1
FOR i = 1 TO 5
  IF cell(k) = 0 THEN
    n = n * 10 + i
  ENDIF
  k = i
NEXT
held("other name", n)
' a name first given a value inside the loop binds a name anew
n = 0
FOR i = 0 TO 5
  IF cell(i) = 0 THEN
    n = n * 10 + i
  ENDIF
  IF i = 2 THEN fresh = i
NEXT
held("fresh name", n)
failing = ""
DEF catch(m)
  PRINT failing, ": ", m, " at ", i;
ENDDEF
DEF past_end()
  FOR i = 4 TO 9
    IF cell(i) = 0 THEN
      PRINT "open ", i;
    ENDIF
  NEXT
ENDDEF
DEF below_start()
  FOR i = 1 TO -3 STEP -1
    IF cell(i) = 0 THEN
      PRINT "open ", i;
    ENDIF
  NEXT
ENDDEF
DEF turns_real()
  FOR i = 0 TO 3 STEP 0.5
    IF cell(i) = 0 THEN
      PRINT "open ", i;
    ENDIF
  NEXT
ENDDEF
DEF made_real()
  FOR i = 0 TO 3
    IF cell(i) = 0 THEN
      PRINT "open ", i;
    ENDIF
    i = i + 0.5
  NEXT
ENDDEF
DEF text_cells()
  DIM word$(3)
  word$(1) = "x"
  FOR i = 0 TO 2
    IF word$(i) = 0 THEN
      PRINT "empty ", i;
    ENDIF
  NEXT
ENDDEF
failing = "past_end"
TRY(CALL(past_end), CALL(catch))
failing = "below_start"
TRY(CALL(below_start), CALL(catch))
failing = "turns_real"
TRY(CALL(turns_real), CALL(catch))
failing = "made_real"
TRY(CALL(made_real), CALL(catch))
failing = "text_cells"
TRY(CALL(text_cells), CALL(catch))
' past the end at the top level the program stops where the element is read
FOR i = 0 TO 7
  IF cell(i) = 0 THEN
    PRINT "last ", i;
  ENDIF
NEXT
