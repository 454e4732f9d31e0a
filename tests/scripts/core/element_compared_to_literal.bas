' An element compared with a literal, as a sieve tests its cells, and a
' cell a loop stores into read their subscript's name where they run now:
' a loop's counter as it steps, each activation's own parameter, a name
' given a value only after a first pass; a subscript that is no integer
' within the array is refused there as by any element read.
DIM seen(6)
FOR i = 0 TO 5 STEP 2
  seen(i) = 1
NEXT
unseen = 0
FOR i = 0 TO 5
  IF seen(i) = 0 THEN unseen = unseen + i
NEXT
PRINT "unseen ", unseen;
DEF walk(i)
  IF i < 0 THEN RETURN 0
  IF seen(i) = 1 THEN PRINT "seen ", i;
  walk(i - 1)
  seen(i) = 3
  IF seen(i) <> 3 THEN PRINT "lost ", i;
ENDDEF
walk(3)
PRINT seen(0), " ", seen(1), " ", seen(4);
FOR pass = 1 TO 2
  IF pass = 2 THEN later = 4
  IF seen(later) = 1 THEN PRINT "later ", pass;
  seen(later) = 5
NEXT
PRINT seen(0), " ", seen(4);
' every comparison of a real cell with a literal, on either side
DIM r(3)
r(0) = 2.5
r(1) = 3
r(2) = -0.5
FOR k = 0 TO 2
  PRINT r(k) = 3, " ", r(k) <> 3, " ", r(k) < 3, " ", r(k) > 3, " ", r(k) <= 2.5, " ", r(k) >= -0.5, " ", 3 > r(k);
  IF r(k) < 0 THEN PRINT "below ", k;
  IF 2.5 = r(k) THEN PRINT "equal ", k;
NEXT
failing = ""
DEF catch(m)
  PRINT failing, ": ", m;
ENDDEF
DEF past_end()
  FOR k = 3 TO 9
    IF seen(k) = 0 THEN PRINT "open ", k;
  NEXT
ENDDEF
DEF turns_real()
  FOR x = 0 TO 2 STEP 0.5
    IF seen(x) = 3 THEN PRINT "at ", x;
  NEXT
ENDDEF
DEF store_past_end()
  FOR k = 4 TO 9
    seen(k) = 7
  NEXT
ENDDEF
DEF names_text()
  t = "1"
  FOR k = 1 TO 1
    IF seen(t) = 0 THEN PRINT "text";
  NEXT
ENDDEF
failing = "past_end"
TRY(CALL(past_end), CALL(catch))
failing = "turns_real"
TRY(CALL(turns_real), CALL(catch))
failing = "store_past_end"
TRY(CALL(store_past_end), CALL(catch))
failing = "names_text"
TRY(CALL(names_text), CALL(catch))
PRINT seen(4), " ", seen(5);
FOR k = 0 TO 6
  IF seen(k) = 0 THEN PRINT "still open ", k;
NEXT
