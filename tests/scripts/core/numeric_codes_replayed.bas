' Expressions of numbers only, each worked on three passes so that later
' passes replay the first: literals, variables, elements and negations in
' every place an operator takes them, integer division, results that leave
' the exact integers, and the logic operators over integers.
low = 0 - 2147483647 - 1
top = 2147483647
h = 0.25
DIM n(3)
DIM r(3)
n(1) = 6
r(2) = 1.5
FOR pass = 1 TO 3
  PRINT 7 / 2, " ", -7 / 2, " ", pass / 1, " ", 6 / pass, " ", low / -1, " ", low / pass, " ", top / -pass;
  PRINT -pass * -n(1) + -3, " ", n(1) / -pass, " ", -r(2) * pass, " ", r(2) + n(1) * h, " ", -h;
  PRINT (pass < 2) + (pass = 2) * 2 + (pass > 2) * 4, " ", pass AND 2, " ", pass OR 0, " ", 2 ^ pass + 1;
  PRINT top + pass, " ", low - pass, " ", top * pass + 1, " ", 16777216 + pass, " ", 16777216 * pass - 1;
  PRINT pass + pass + pass + pass + pass + pass + pass + pass + pass + pass + pass + pass + pass;
  PRINT 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + pass + 14 + 15 + 16 + 17 + 18 + 19 + 20 + 21;
  PRINT ((pass + 1) * (pass + 2) - (pass + 3)) MOD 5 - n(pass - 1) / 2 + r(pass - 1) * -2;
NEXT
' An operand that stops holding a number on a later pass: the expression
' ends as the scan ends it.
t = 1
FOR pass = 1 TO 3
  IF pass = 3 THEN t = "t"
  PRINT pass, " ", t + pass;
NEXT
