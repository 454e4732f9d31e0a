' A number of one token is bound before any other question about the
' argument: among "..." handed on, after line ends inside the brackets, as
' an extra argument of a variadic routine, for a missing argument and before
' a surplus one, each case binds what the full way binds.
DEF tail(a, ...)
  t = a
  WHILE LEN(...) > 0
    t = t * 10 + ...
  WEND
  RETURN t
ENDDEF
DEF fwd(...)
  RETURN tail(1, ...)
ENDDEF
DEF two(a, b)
  RETURN a * 10 + b
ENDDEF
DEF none()
  RETURN 7
ENDDEF
n = 2
PRINT tail(1, 2, n), " ", tail(n, n + 1, 3), " ", fwd(2, n, 4), " ", fwd();
PRINT two(
  n,
  3), " ", two(n,
  n), " ", none(), " ", tail(
  5);
PRINT two(1,, 3), " ", two(1);
PRINT two(1, 2, 3);
