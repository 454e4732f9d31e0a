' two calls joined by one operator come to what the general evaluation
' makes of them, whether RETURN reads the number or it is printed: every
' operator, values of every kind from either call, a name that holds no
' routine, and errors from either call or from the operator
DEF one(n)
  RETURN n
ENDDEF
DEF txt(n)
  RETURN "t" + STR(n)
ENDDEF
DEF nothing(n)
  n = n + 1
ENDDEF
DEF fails(n)
  RETURN n / 0
ENDDEF
square = LAMBDA (x) (RETURN x * x)
DEF sum(a, b)
  RETURN one(a) + one(b)
ENDDEF
DEF diff(a, b)
  RETURN one(a) - square(b)
ENDDEF
DEF prod(a, b)
  RETURN square(a) * one(b)
ENDDEF
DEF quot(a, b)
  RETURN one(a) / one(b)
ENDDEF
DEF rest(a, b)
  RETURN one(a) MOD one(b)
ENDDEF
DEF less(a, b)
  RETURN one(a) < one(b)
ENDDEF
DEF same(a, b)
  RETURN one(a) = one(b)
ENDDEF
PRINT sum(2, 3), " ", sum(1.5, 2), " ", sum(2147483647, 1), " ", sum(16777217, 1);
PRINT diff(10, 3), " ", prod(3, 0.5), " ", quot(7, 2), " ", quot(8, 2), " ", rest(7, 3);
PRINT less(1, 2), " ", less(2.5, 2), " ", same(3, 3), " ", same(16777217, 16777216);
' signs, and results at and past the range a real holds exactly
DEF times(a, b)
  RETURN one(a) * one(b)
ENDDEF
PRINT sum(-16777216, -1), " ", sum(16777215, 1), " ", diff(-16777215, 1), " ", times(4096, 4096), " ", times(4097, 4095);
PRINT rest(-7, 3), " ", rest(7, -3), " ", quot(-9, 3), " ", quot(-7, 2), " ", less(-16777216, 16777216);
PRINT sum("a", "b");
PRINT one(4) + one(5), " ", txt(1) + txt(2);
PRINT nothing(1) + one(1), " ", one(1) + nothing(1);
' the values of lists and dictionaries picked by a name that holds them
l = LIST(10, 20, 30)
d = DICT(1, 5, 2, 6)
DEF from_list(i)
  RETURN l(i) + one(i)
ENDDEF
DEF from_dict(i)
  RETURN one(i) * d(i)
ENDDEF
PRINT from_list(1), " ", from_dict(2), " ", l(0) + l(2), " ", one(1) - d(1);
' a call that yields no number hands the rest to the general replay, which
' leaves what the evaluations around it hold where it was
DEF joined(a)
  RETURN txt(a) + txt(a + 1)
ENDDEF
w = LIST("x", "y", "z")
DEF names(a)
  RETURN w(a) + txt(a)
ENDDEF
PRINT "<" + joined(1) + ">", " ", LEN("ab" + joined(2)), " ", 1 + (2 * (3 + LEN(names(1))));
k = LIST(1, joined(3), names(2), 2)
PRINT k(0), " ", k(1), " ", k(2), " ", k(3), " ", LEN(k);
' methods joined
CLASS counter
  VAR base = 10
  DEF add(n)
    RETURN base + n
  ENDDEF
  DEF both(n)
    RETURN add(n) + add(n + 1)
  ENDDEF
ENDCLASS
c = NEW(counter)
PRINT c.both(1), " ", c.add(1) + c.add(2);
' recursion through both calls
DEF fib(n)
  IF n < 2 THEN RETURN n
  RETURN fib(n - 1) + fib(n - 2)
ENDDEF
PRINT fib(15);
DEF caught(m)
  PRINT "caught: ", m;
ENDDEF
DEF by_zero()
  RETURN quot(1, 0)
ENDDEF
DEF rest_zero()
  RETURN rest(1, 0)
ENDDEF
DEF text_first()
  RETURN sum("a", 1)
ENDDEF
DEF text_second()
  RETURN sum(1, "b")
ENDDEF
DEF second_fails()
  RETURN one(1) + fails(1)
ENDDEF
r = TRY(CALL(by_zero), CALL(caught))
r = TRY(CALL(rest_zero), CALL(caught))
r = TRY(CALL(text_first), CALL(caught))
r = TRY(CALL(text_second), CALL(caught))
r = TRY(CALL(second_fails), CALL(caught))
DEF text_then_number()
  PRINT txt(3) + one(4);
ENDDEF
r = TRY(CALL(text_then_number), CALL(caught))
PRINT r;
DEF first_fails(n)
  RETURN fails(n) + one(n)
ENDDEF
PRINT first_fails(2);
