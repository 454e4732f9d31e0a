' A lambda whose body lets go of the only variable holding it runs to its
' end, through a collection too, and goes once the call is over.
g = LAMBDA (x) (
  g = 0
  gc()
  PRINT x + 1;
  RETURN x * 2
)
PRINT g(1);
PRINT g;
h = LAMBDA (n) (
  h = 0
  PRINT "h ", n;
)
h(5)
