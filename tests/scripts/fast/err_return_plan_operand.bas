' RETURN of arithmetic that meets a text where a number was planned
DEF joined(a)
  RETURN a + "!"
ENDDEF
PRINT joined("hi");
PRINT joined(1);
