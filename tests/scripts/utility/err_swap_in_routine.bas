' inside a routine SWAP refuses to work
x = 1
y = 2
DEF f()
  SWAP(x, y)
ENDDEF
f()
PRINT "not reached";
