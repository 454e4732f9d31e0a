' a call with too many arguments inside arithmetic
DEF one(n)
  RETURN n
ENDDEF
PRINT "start";
PRINT 2 * one(1, 2) + 1;
