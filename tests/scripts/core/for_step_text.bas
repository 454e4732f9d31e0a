' a step that is text from the first pass
k = "a"
FOR i = 1 TO 3 STEP k
  PRINT "never";
NEXT
PRINT "after: ", i;
n = 3
FOR i = 1 TO n STEP 1 : PRINT "same line ", i : NEXT
FOR i = 1 TO n STEP n : PRINT "same line step ", i : NEXT
