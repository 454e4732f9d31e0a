' a loop variable given a text inside the body ends the loop at its next test
FOR i = 1 TO 3
  PRINT i;
  i = "done"
NEXT
PRINT i;
