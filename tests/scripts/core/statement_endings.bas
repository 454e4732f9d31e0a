first:
' how each statement ends: a line end, a colon, a jump back to the first
' line, a one-line IF, a jump, and the program's last token with no line
' end after it
runs = runs + 1
a = runs * 2 : b = a + 1 : PRINT "colon ", a, " ", b;
IF runs < 2 THEN GOTO first
FOR i = 1 TO 2
  a = a + i
NEXT
PRINT "loop ", a;
IF runs > 1 THEN runs = runs + 10
PRINT "one line ", runs;
GOTO finish
PRINT "never";
finish:
runs = runs + 1 : PRINT "last ", runs;