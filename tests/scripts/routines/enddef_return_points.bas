' Each way a routine's ENDDEF can hand back to its caller: a call made as
' a whole statement returns to a line end; the others return inside a
' statement and go on reading it.
CLASS counter
  VAR total = 0
  DEF bump(k)
    total = total + k
  ENDDEF
  DEF self()
    RETURN me
  ENDDEF
ENDCLASS
DEF note(t)
  PRINT "note " + t;
ENDDEF
DEF twice(t)
  note(t)
  note(t + t)
ENDDEF
DEF joined(a, b)
  x = a + "-" + b
  PRINT x;
ENDDEF
DEF empty()
ENDDEF
c = NEW counter
c.bump(2)
c.bump(3) : c.bump(4)
PRINT c.total;
twice("a")
joined("p", "q")
CALL note("called")
IF c.total > 5 THEN note("in if")
FOR i = 1 TO 3
  c.bump(i)
NEXT
PRINT c.total;
c.self().bump(10)
PRINT c.total;
PRINT empty();
PRINT TYPE(empty());
n = 0
WHILE n < 2
  note("loop " + STR(n))
  n = n + 1
WEND
note("last")
c.missing(1)
