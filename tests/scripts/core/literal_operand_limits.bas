' A variable against an integer literal, read again on each pass: integers
' beyond what a real holds exactly, next to literals just short of that
' limit and at it, on either side of every operator that works so.
DEF show(x)
  PRINT x + 1, " ", x - 1, " ", 1 - x, " ", 16777215 + x, " ", x - 16777216;
  PRINT x = 16777215, " ", x <> 16777215, " ", x < 16777215, " ", x > 16777215, " ", x <= 16777215, " ", x >= 16777215;
  PRINT 16777215 < x, " ", -16777215 >= x, " ", x <= 16777216, " ", x = 16777216, " ", 16777216 <> x, " ", x >= -16777216;
  PRINT x MOD 7, " ", x MOD -16777215, " ", 2 MOD x;
ENDDEF
FOR pass = 1 TO 2
  show(0)
  show(16777215)
  show(16777216)
  show(16777217)
  show(-16777216)
  show(-16777217)
  show(2147483647)
  show(-2147483647 - 1)
  show(2.5)
NEXT
DEF zero_divisor(x)
  PRINT x MOD 0;
ENDDEF
zero_divisor(3)
show(0)
show("text")
