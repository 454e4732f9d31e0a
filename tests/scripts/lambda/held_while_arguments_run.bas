' A lambda is held from before its arguments are read to the end of its
' call: an argument that lets go of the last holder, through a global, a
' parameter that only refers to it, or a recursive activation assigning the
' local that all activations share, leaves the running lambda whole.
g = LAMBDA (z) (RETURN z + 1)
DEF other()
  g = 0
  gc()
  RETURN 5
ENDDEF
x = g(other())
PRINT x, " ", g;
g = LAMBDA (z) (RETURN z * 10)
DEF apply(f)
  RETURN f(other())
ENDDEF
PRINT apply(g), " ", g;
DEF rec(n)
  h = LAMBDA (z) (RETURN z + 1)
  IF n = 0 THEN RETURN 100
  RETURN h(rec(n - 1))
ENDDEF
PRINT rec(3);
DEF rec_kept(n)
  h = LAMBDA (z) (RETURN z * 2)
  IF n = 0 THEN RETURN 1
  y = h(rec_kept(n - 1))
  RETURN y
ENDDEF
PRINT rec_kept(4);
FOR i = 1 TO 10
  g = LAMBDA (z) (RETURN z + 2)
  x = g(other())
NEXT
PRINT x, " ", g;
