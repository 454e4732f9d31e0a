' An error deep in a recursion of numbers is reported where it happens,
' and the run stops there.
DEF down(n)
  IF n = 0 THEN RETURN "deep" - 1
  RETURN down(n - 1) + 1
ENDDEF
PRINT "start";
PRINT down(5);
PRINT "not reached";
