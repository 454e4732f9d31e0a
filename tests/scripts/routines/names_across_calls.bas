' One token read again and again while calls enter and leave scopes means
' what its name means at that moment: the caller's variable, a parameter of
' the activation running now, or the field of the instance running now.
x = 1
DEF doubled(x)
  RETURN x * 2
ENDDEF
s = 0
FOR i = 1 TO 3
  s = s + x + doubled(i) + x
NEXT
PRINT s; x;
' each activation reads its own n after the inner one has returned, also
' from a loop that ran inside it
DEF digits(n)
  IF n = 0 THEN RETURN ""
  t$ = ""
  FOR k = 1 TO 2
    t$ = STR(n)
  NEXT
  RETURN digits(n - 1) + STR(n) + t$
ENDDEF
PRINT digits(3);
' the same method body reads the field of whichever instance runs it; the
' global of that name stays the caller's
CLASS box
  VAR total = 0
  DEF add(k)
    total = total + k
    RETURN total
  ENDDEF
ENDCLASS
total = 1000
a = NEW box
b = NEW box
FOR i = 1 TO 3
  r = a.add(1) + b.add(10) + total
NEXT
PRINT r; total; a.total; b.total;
' a lambda's live variable and a global of the same name
DEF make()
  v = 5
  bump = LAMBDA() (v = v + 1 : RETURN v)
  got = 0
  FOR i = 1 TO 3
    got = got + bump() + v
  NEXT
  RETURN got
ENDDEF
v = 50
PRINT make(); v;
' a routine reads a name it does not declare along its caller's chain: the
' caller's parameter while that caller runs, the global otherwise
w$ = "global"
DEF g()
  RETURN w$
ENDDEF
DEF f(w$)
  RETURN g()
ENDDEF
FOR i = 1 TO 2
  PRINT g(); " "; f("own"); " "; g();
NEXT
