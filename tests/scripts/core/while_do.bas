i = 0
WHILE i < 3
  i = i + 1
  PRINT "while ", i;
WEND
WHILE 0
  PRINT "never";
  WHILE 1
    PRINT "never";
  WEND
WEND
i = 0
WHILE 1
  i = i + 1
  IF i = 4 THEN EXIT
WEND
PRINT "exit at ", i;
n = 0
DO
  n = n + 1
  PRINT "do ", n;
UNTIL n >= 3
DO
  PRINT "runs once";
UNTIL 1
k = 0
DO
  k = k + 1
  IF k = 5 THEN EXIT
UNTIL 0
PRINT "do exit at ", k;
i = 0
WHILE i < 2
  i = i + 1
  j = 0
  DO
    j = j + 1
    PRINT i, "-", j;
  UNTIL j = 2
WEND
' EXIT outside any loop ends the program quietly
EXIT
PRINT "never";
