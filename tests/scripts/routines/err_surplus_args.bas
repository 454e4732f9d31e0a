' surplus arguments to a routine without "..." are left unread
DEF f(a)
  RETURN a
ENDDEF
PRINT f(1, 2, 3);
