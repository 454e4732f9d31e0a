' a one-line IF inside a subroutine must not swallow the line after it
GOSUB sub_outer
i = 0
WHILE i < 3
  i = i + 1
  GOSUB sub_check
WEND
PRINT "done";
END
sub_outer:
  a = 1
  IF a = 1 THEN a = 2
  PRINT "the line after a one-line IF runs";
  IF a = 2 THEN GOSUB sub_inner : PRINT "rest of the IF line";
  PRINT "back in outer";
  RETURN
sub_inner:
  PRINT "in inner";
  RETURN
sub_check:
  IF i = 2 THEN RETURN
  PRINT "checked ", i;
  RETURN
