' builds a text of 2,000 characters one piece at a time
s$ = ""
FOR i = 1 TO 1000
  s$ = s$ + "ab"
NEXT
IF s$ = s$ + "" THEN PRINT "built";
