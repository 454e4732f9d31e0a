' A number worked out by arithmetic goes straight into a variable that holds
' a number or nothing; every other variable and value takes the general
' way. Each case runs on three passes, so that the later passes replay what
' the first one worked out, and must end as the first one did.
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k * 2
    me.total = me.total + 1
  ENDDEF
ENDCLASS
DEF twice(n)
  t = n * 2
  RETURN t + 0
ENDDEF
DEF catch(m)
  PRINT "caught: ", m;
ENDDEF
DIM cells(3)
cells(1) = 5
d = DICT(1, 10)
c = NEW counter
bump = LAMBDA (x) (
  captured = captured + x * 3
  RETURN captured + 0
)
captured = 100
kept = 9
by_zero = 4
fail_by_zero = LAMBDA () (
  by_zero = (by_zero + 1) MOD 0
)
fail_on_element = LAMBDA () (
  kept = kept + 1
  kept = kept * 2 + cells(9)
)
FOR pass = 1 TO 3
  fresh = pass * 10 + 1
  PRINT "fresh: ", fresh;
  was_text = "text"
  was_text = pass + 1 * 2
  PRINT "was text: ", was_text;
  was_list = LIST(1, 2)
  was_list = pass * 3 - 1
  PRINT "was list: ", was_list;
  it = ITERATOR(LIST(4))
  it = pass + 5 * 1
  PRINT "was iterator: ", it;
  joined = 1
  s$ = "ab"
  joined = s$ + s$
  PRINT "joined: ", joined;
  real = pass * 2
  real = real / 4 + 0.5
  PRINT "real: ", real;
  big = 16777215 + pass * 2
  PRINT "past exact: ", big;
  neg = pass
  neg = -neg * 2 + 1
  PRINT "negated: ", neg;
  elem = cells(1) * 3 + d(1)
  PRINT "element: ", elem;
  c.total = c.total + 100 * 1
  c.bump(pass)
  PRINT "member: ", c.total;
  PRINT "local: ", twice(pass);
  PRINT "lambda: ", bump(pass), " ", captured;
  r = TRY(fail_by_zero, CALL(catch))
  PRINT "by zero: ", by_zero;
  r = TRY(fail_on_element, CALL(catch))
  PRINT "kept: ", kept;
NEXT
PRINT "MEM stays: ", MEM = MEM;
TRUE = 1 + pass * 2
PRINT "not reached";
