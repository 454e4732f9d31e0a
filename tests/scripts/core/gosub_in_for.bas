FOR i = 1 TO 3
  GOSUB show_value
NEXT
PRINT "after the loop ", i;
END
show_value:
  PRINT "call ", i;
  RETURN
