' once a DEF has run, GOTO and GOSUB are refused
PRINT "a";
DEF f(a)
  RETURN a
ENDDEF
PRINT f(1);
GOTO done
done:
PRINT "b";
