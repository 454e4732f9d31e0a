' a one-line IF whose branch is a RETURN, in routines that run in place and
' in lambdas, where the value or the condition turns out to be no number,
' and a RETURN of nothing at a line end, which takes no value from the next
' line even when the call stands inside a native's brackets
DEF pick(n)
  IF n < 2 THEN RETURN n ELSE RETURN pick(n - 1) + pick(n - 2)
ENDDEF
DEF texted(n)
  IF n < 2 THEN RETURN "leaf" + STR(n)
  RETURN texted(n - 1) + texted(n - 2)
ENDDEF
DEF nothing(n)
  IF n < 1 THEN RETURN
  RETURN n + 1
ENDDEF
DEF rebound(n)
  IF n < 2 THEN RETURN n
  IF n = 3 THEN n = "three" : RETURN n + "!"
  RETURN rebound(n - 1) + rebound(n - 2)
ENDDEF
DEF judged(c)
  IF c THEN RETURN "true:" + STR(c)
  RETURN "false"
ENDDEF
DEF compared(a, b)
  IF a < b THEN RETURN a
  RETURN b
ENDDEF
bump = LAMBDA (x) (
  IF x > 5 THEN RETURN (x + 7) MOD 10
  RETURN x * 2
)
PRINT pick(10), " ", pick(1), " ", pick(0);
PRINT texted(3);
PRINT TYPE(nothing(0)), " ", nothing(4), " ", TYPE(nothing(-1)), " ", MAX(nothing(2), 1);
PRINT STR(nothing(3)) + "|", TYPE(nothing(0));
PRINT rebound(2), " ", rebound(1), " ", rebound(3);
PRINT judged(0), " ", judged(2), " ", judged(0.5);
PRINT compared(1, 2), " ", compared("b", "a"), " ", compared(2.5, 2);
s = 1
FOR i = 1 TO 6
  s = bump(s)
  PRINT s;
NEXT
PRINT rebound(4);
