' DATA stores values as it runs, READ assigns them in order, RESTORE moves
' the reading place; 33 values outgrow the first block and read back whole.
DATA 1, "s"
READ x, y
PRINT x, " ", y;
RESTORE 1
READ z
PRINT z;
RESTORE
READ x
PRINT x;
PRINT DATA 9;
RESTORE 3
FOR i = 1 TO 33
  DATA i * 10, LIST(i)
NEXT
total = 0
FOR i = 1 TO 33
  READ n, l
  total = total + n + l(0)
NEXT
PRINT total;
