' A change to a list while FOR ... IN walks it makes the loop's iterator
' invalid.
l = LIST(1, 2, 3)
FOR x IN l
  PRINT x;
  IF x = 2 THEN y = PUSH(l, 4)
NEXT
PRINT "never";
