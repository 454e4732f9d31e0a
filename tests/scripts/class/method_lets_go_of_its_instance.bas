' found by fuzzing: a method that lets go of the last variable holding its
' instance runs to its end on the instance, which goes once the call is over
a = NIL
c = NIL
CLASS counter
  VAR count = 0
  DEF bump(by)
    a = NIL
    count = count + by
    PRINT "counted ", count;
    RETURN count
  ENDDEF
  DEF again()
    c = NIL
    RETURN count
  ENDDEF
ENDCLASS
a = NEW(counter)
PRINT a.bump(2);
PRINT a;
' the same for a method whose call is a statement of its own
c = NEW(counter)
c.again()
PRINT c;
