' FOR ... IN over an instance: its _ITERATOR method gives the iterator, whose
' _MOVE_NEXT goes on while it answers a non-zero integer and whose _GET
' gives each element; an instance without _ITERATOR is not iterable
CLASS countdown_it
  VAR n = 0
  DEF _MOVE_NEXT()
    n = n - 1
    RETURN n >= 0
  ENDDEF
  DEF _GET()
    RETURN "t-" + STR(n)
  ENDDEF
ENDCLASS
CLASS countdown
  VAR from = 3
  DEF _ITERATOR()
    it = NEW(countdown_it)
    it.n = from + 1
    RETURN it
  ENDDEF
ENDCLASS
c = NEW(countdown)
FOR x IN c
  PRINT x;
NEXT
c.from = 0
FOR x IN c
  PRINT x;
NEXT
CLASS plain
  VAR n = 0
ENDCLASS
FOR x IN NEW(plain)
  PRINT "never";
NEXT
