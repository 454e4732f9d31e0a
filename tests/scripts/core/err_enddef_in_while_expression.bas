' The same inside a WHILE body: the error is reported and the run ends
i = 0
WHILE i < 3
  i = i + 1
  PRINT i;
  x = -"s" - ENDDEF 1
WEND
PRINT "never";
