' A statement that fails inside a loop ends the run with its error, even
' when the rest of its expression meets an ENDDEF with nothing to return to
PRINT "before";
FOR i = 0 TO 2
  x = -"s" - ENDDEF 1
NEXT
PRINT "never";
