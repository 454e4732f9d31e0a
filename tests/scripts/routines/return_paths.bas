' each way out of a routine resumes right after the call's bracket
DEF direct(n)
  RETURN n * 2
ENDDEF
DEF one_line_if(n)
  IF n > 0 THEN RETURN 1 ELSE RETURN -1
  RETURN 0
ENDDEF
DEF block_if(n)
  IF n > 0 THEN
    RETURN 10
  ELSEIF n < 0 THEN
    RETURN -10
  ENDIF
  RETURN 0
ENDDEF
DEF in_while(n)
  i = 0
  WHILE TRUE
    i = i + 1
    IF i = n THEN RETURN i * 100
  WEND
ENDDEF
DEF in_do(n)
  j = 0
  DO
    j = j + 1
    IF j >= n THEN
      RETURN j + 1000
    ENDIF
  UNTIL FALSE
ENDDEF
DEF in_for(n)
  FOR k = 1 TO 10
    FOR m = 1 TO 10
      IF k * m = n THEN RETURN k * 10 + m
    NEXT
  NEXT
  RETURN -1
ENDDEF
DEF fall(n)
  t = n
ENDDEF
PRINT direct(3) + 1, " ", direct(4) - 1;
PRINT one_line_if(5) + 1, " ", one_line_if(-5) + 1, " ", one_line_if(0) + 1;
PRINT block_if(1) + 1, " ", block_if(-1) + 1, " ", block_if(0) + 1;
PRINT in_while(3) + 1, " ", in_do(2) + 1, " ", in_for(12) + 1;
PRINT fall(1), "|"; TYPE(fall(2));
a = direct(1) : b = in_for(6) : PRINT a, " ", b;
IF direct(2) = 4 THEN PRINT "yes"; ELSE PRINT "no";
c = 0
WHILE c < in_while(3) / 100
  c = c + 1
WEND
PRINT c;
FOR q = direct(1) TO in_do(5) - 1000 STEP direct(1) - 1
  PRINT q;
NEXT
