' Joining a number to a text inside a worked-out expression.
FOR i = 1 TO 2
  IF i = 1 THEN w = "a" ELSE w = 1
  PRINT "<" + w + ">";
NEXT
