' errors at calls inside arithmetic stand where they always stood
DEF one(n)
  RETURN n
ENDDEF
DEF txt(n)
  RETURN "t"
ENDDEF
t = 5
PRINT one(1) - 1, " ", txt(2);
PRINT "after";
PRINT 1 + t(2);
