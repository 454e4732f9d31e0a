' A JSON boolean is judged by its truth, as a number would be.
IF JSON_BOOL(1) THEN PRINT "true holds"; ELSE PRINT "true fails";
IF JSON_BOOL(0) THEN PRINT "false holds"; ELSE PRINT "false fails";
n = 0
WHILE JSON_BOOL(n < 3)
    n = n + 1
WEND
PRINT n;
' Other values that are not numbers still count as true.
IF LIST() THEN PRINT "a list holds";
