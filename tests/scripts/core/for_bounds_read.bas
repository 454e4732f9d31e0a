' TO and STEP are read again before every pass, whatever form they take
k = 1
FOR i = 1 TO 20 STEP k
  PRINT i, " step ", k;
  k = k * 2
NEXT
' a bound that becomes a real, or stops holding a number, is taken as it is
n = 2
FOR i = 1 TO n
  PRINT "to real ", i;
  n = 3.5
NEXT
PRINT "after: ", i;
n = 5
FOR i = 1 TO n
  PRINT "to text ", i;
  n = "stop"
NEXT
PRINT "after: ", i;
d = -1
FOR i = 3 TO 1 STEP d
  PRINT "down ", i;
NEXT
d = 0.5
FOR i = 1 TO 2 STEP d
  PRINT "half ", i;
NEXT
' a name nobody gave a value to reads as 0
FOR i = 1 TO never_set
  PRINT "never";
NEXT
PRINT "unset bound: ", i;
' inside a routine the names are the routine's own
n = 100
step_by = 50
DEF count_to(n, step_by)
  FOR i = 1 TO n STEP step_by
    PRINT "local ", i;
  NEXT
ENDDEF
count_to(5, 2)
' a bound variable holding an array is not a number
DIM arr(2)
v = arr
FOR i = 1 TO v
  PRINT "never";
NEXT
PRINT "array bound: ", i;
' a bound followed by a statement on the same line
total = 0 : m = 3 : FOR i = 1 TO m : total = total + i : NEXT : PRINT "total ", total;
