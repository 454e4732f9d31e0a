' A statement assigning integer arithmetic to a plain variable runs as a
' whole once two general runs found its names steady. Each case runs on
' several passes, so that later passes take the whole-statement way, and
' then changes one thing that way does not decide: each must go on as the
' general assignment would.
DEF twice(n)
  RETURN n * 2
ENDDEF
count = 0
s = 0
FOR pass = 1 TO 5
  ' one name and many, with a second statement on the line
  count = count + 1
  s = (s + pass * 3) MOD 1000003 : PRINT "steady: ", count, " ", s;
  ' the target holds a real, a text, a list, an iterator from pass 4 on
  r = pass * 2 + 1
  IF pass >= 4 THEN r = 0.5
  held = r
  t = pass + 1
  IF pass = 4 THEN t = "text"
  t = pass * 10 + 1
  l = pass
  IF pass = 4 THEN l = LIST(1, 2)
  l = pass * 2 + 3
  it = pass
  IF pass = 5 THEN it = ITERATOR(LIST(7))
  it = pass + 4 * 2
  PRINT "targets: ", held, " ", t, " ", l, " ", it;
  ' an operand holds a real or nothing but an integer from pass 4 on
  u = pass
  IF pass = 4 THEN u = 2.5
  v = (u + 1) * 2
  w = 3
  IF pass = 5 THEN w = 3.0
  x = (pass + w) * 2
  PRINT "operands: ", v, " ", x;
  ' past the exact integers, and past the integers
  big = 16777210 + pass * 2
  big = big + 1 * 1
  top = 2147483640 + pass * 2
  top = top * 1 + 1
  PRINT "past exact: ", big, " ", top;
  ' a routine's result left in the scope between statements
  twice(pass)
  y = (pass + 1) * 3
  PRINT "after a call: ", y;
NEXT
' in a one-line IF with ELSE, and after LET
q = 0
FOR pass = 1 TO 5
  IF pass > 2 THEN q = q + pass * 1 ELSE q = q - 1 * 1
  LET q = q * 1 + 1
  PRINT "one line: ", q;
NEXT
' names found elsewhere: the same statement in a routine called from the
' main program, from itself and from another routine, and in a lambda
g = 1
DEF step_up(n)
  g = (g + n) * 1
  IF n > 1 THEN step_up(n - 1)
  g = (g + n) * 1
  RETURN g
ENDDEF
DEF own_local(g)
  g = (g + 100) * 1
  RETURN g + step_up(1)
ENDDEF
acc = LAMBDA (k) (
  g = (g + k) * 1
  RETURN g
)
FOR pass = 1 TO 4
  PRINT "routines: ", step_up(2), " ", own_local(pass), " ", acc(pass), " ", g;
NEXT
' a parameter standing where a global of the same name is
DEF shadow(count)
  count = count * 2 + 1
  RETURN count
ENDDEF
FOR pass = 1 TO 4
  PRINT "shadow: ", shadow(pass), " ", count;
NEXT
' the loop variable of FOR ... IN, whose value is the loop's own
FOR e IN LIST(1, 2, 3, 4)
  e = e * 2 + 1
  PRINT "in: ", e;
NEXT
' a coroutine's interpreter running the names the main program runs too
shared = 0
DEF bump_shared(n)
  FOR k = 1 TO n
    shared = shared + k * 1
    YIELD
  NEXT
ENDDEF
a = COROUTINE(CALL(bump_shared), 3)
START(a)
t0 = ticks()
WHILE ticks() - t0 < 300
  shared = shared + 0 * 1
WEND
PRINT "coroutines: ", shared;
' a zero divisor after steady passes: MOD makes what the general way makes
' and the error stands where it stands
FOR d = 3 TO 0 STEP -1
  z = (d + 9) MOD d
  PRINT "mod: ", z;
NEXT
