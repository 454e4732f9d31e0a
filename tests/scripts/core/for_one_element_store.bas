' a loop whose body is one element store, in every shape its passes take
DIM a(11)
FOR j = 10 TO 0 STEP -3
  a(j) = j
NEXT
PRINT a(10), " ", a(7), " ", a(4), " ", a(1), " ", a(0), " ", j;
k = 2
v = 0.5
FOR j = 1 TO 3
  a(k) = v
NEXT j
PRINT a(2), " ", j;
FOR j = 1 TO 0
  a(j) = 9
NEXT
PRINT a(1), " ", j;
' a real step, and an end that is no integer
FOR j = 0 TO 4 STEP 1.5
  a(1) = j
NEXT
PRINT a(1), " ", j;
FOR j = 5 TO 6.5
  a(j) = 3
NEXT
PRINT a(5), " ", a(6), " ", j;
' a counter that passes the largest integer turns real and ends the loop
DIM c(2)
FOR j = 2147483600 TO 2147483647 STEP 30
  c(1) = j
NEXT
PRINT c(1), " ", j;
' a routine's own counter, and the counter of a recursion's activations
DEF fill(n)
  FOR i = 0 TO n
    a(i) = n
  NEXT
  IF n > 0 THEN fill(n - 1)
  RETURN a(0)
ENDDEF
PRINT fill(3), " ", a(0), " ", a(1), " ", a(3);
' a text into an array of numbers is refused where the store stands
FOR j = 0 TO 2
  a(j) = "x"
NEXT
