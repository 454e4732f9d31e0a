' lambdas serve as try, catch and finally routines; the catch lambda stays
' alive while the try routine allocates enough to start collections
DEF churn()
  FOR i = 1 TO 300
    l = LIST(i, LIST(i), DICT("k", LIST()))
  NEXT
  raise(3)
ENDDEF
prefix = "caught: "
r = TRY(CALL(churn), LAMBDA(m) (PRINT prefix + m;), LAMBDA() (PRINT "finally";))
PRINT "result: ", r;
r = TRY(LAMBDA() (RETURN LIST(1, 2)), LAMBDA(m) (PRINT m;))
PRINT "list of ", LEN(r);
GC()
PRINT "collected";
