' One operator between two variables, read again on each pass: integers at
' and beyond what a real holds exactly, products on either side of it,
' divisions with and without a remainder, and a zero divisor.
DEF show_pair(x, y)
  PRINT x + y, " ", x - y, " ", x * y, " ", x / y, " ", x MOD y;
  PRINT x = y, " ", x <> y, " ", x < y, " ", x > y, " ", x <= y, " ", x >= y;
ENDDEF
FOR pass = 1 TO 2
  show_pair(16777216, 1)
  show_pair(16777217, 16777216)
  show_pair(-16777216, -1)
  show_pair(4096, 4096)
  show_pair(4097, 4097)
  show_pair(-4096, 4096)
  show_pair(7, 2)
  show_pair(-8, 2)
  show_pair(2147483647, 1)
  show_pair(2.5, 2)
NEXT
show_pair(8, 0)
show_pair(3, 4)
