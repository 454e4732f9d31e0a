' update_with calls the routine once a frame with the seconds elapsed until
' the routine answers a number that is not 0: that number is its value.
n = 0
DEF update(delta)
  n = n + 1
  IF n < 5 THEN RETURN 0.4
  RETURN 2.7
ENDDEF
PRINT update_with(driver()), " after ", n, " frames";
' A routine given by name (any case); one that answers no number runs on.
m = 0
DEF count(delta)
  m = m + 1
  IF m = 3 THEN RETURN -2
  RETURN "go on"
ENDDEF
PRINT update_with(driver(), "Count"), " ", m;
' END in the routine ends the loop, which answers nil, and the program
' goes on after it.
DEF finish(delta)
  PRINT "finish ", TYPE(delta);
  END
ENDDEF
PRINT update_with(driver(), "finish");
PRINT "after the loop";
