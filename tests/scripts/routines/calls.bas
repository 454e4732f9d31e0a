' a routine runs only when called; its DEF is stepped over
PRINT "start";
DEF add(a, b)
  RETURN a + b
ENDDEF
DEF greet(n$)
  PRINT "hi " + n$;
ENDDEF
' in expressions, nested, as a statement and through CALL
PRINT add(2, 3) + 10;
PRINT add(add(1, 2), 4) * 2, " ", 100 - add(1, 1) * 3;
greet("bob")
CALL greet("ann")
x = add(1, 2) : y = add(x, x) : PRINT x, " ", y;
' a returned string outlives the parameter it came from
DEF echo$(s$)
  RETURN s$
ENDDEF
DEF twice$(s$)
  RETURN s$ + s$
ENDDEF
e$ = echo$("ab" + "cd")
PRINT e$, " ", twice$("xy"), " ", echo$(twice$("q")) + "!";
' fewer arguments: the rest keep nil once a call has reset them
DEF show_pair(a, b)
  PRINT a, ",", b;
ENDDEF
show_pair(1, 2)
show_pair(7)
' numbers and strings are copies; a list is the caller's own
DEF change(l, n, s$)
  PUSH(l, 9)
  n = n + 1
  s$ = s$ + "!"
ENDDEF
lst = LIST(1)
num = 5
str$ = "s"
change(lst, num, str$)
PRINT LEN(lst), " ", num, " ", str$;
DEF make_list(n)
  res = LIST()
  FOR i = 1 TO n
    PUSH(res, i * i)
  NEXT
  RETURN res
ENDDEF
got = make_list(3)
PRINT LEN(got), " ", got(2), " ", LEN(make_list(5));
' CALL(name) gives the routine itself, to be called later
r = CALL(add)
PRINT r(20, 22);
' a body with no RETURN gives NIL
DEF quiet(n)
  t = n
ENDDEF
PRINT quiet(1), " ", TYPE(quiet(2)), " ", t;
