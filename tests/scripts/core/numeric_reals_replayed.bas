' Numbers that are not both integers, under every operator with a form over
' numbers, each expression worked on three passes so that later passes
' replay the first: reals against integers and reals, whole results that
' turn into integers, integers beyond a real's exact range, zero divisors,
' infinities and NaN, and the operators that go their own way (MOD, power,
' logic).
h = 0.5
big = 16777217
inf = 10 ^ 39
nan = inf - inf
DIM cell(3)
cell(1) = 2.5
FOR pass = 1 TO 3
  r = pass + h
  PRINT r + 1, " ", r - pass, " ", r * 2, " ", r / 2, " ", TYPE(r * 2), " ", 1.5 + r;
  PRINT r = pass + 0.5, " ", r <> 1.5, " ", r < 2, " ", r > 2, " ", r <= 1.5, " ", r >= 3.5;
  PRINT big = 16777216.0, " ", big <> 16777216.0, " ", big < 16777216.5, " ", big + 0.5, " ", big * 1.0;
  PRINT cell(1) * pass, " ", cell(1) = 2.5, " ", cell(2) < h, " ", cell(1) - cell(2) * pass;
  PRINT inf > r, " ", inf - inf = nan, " ", nan <> nan, " ", nan = nan, " ", -inf < r, " ", inf * 0;
  PRINT r MOD 2, " ", 7.9 MOD pass, " ", r ^ 2, " ", h ^ pass, " ", r AND 0.0, " ", 0.0 OR r, " ", h AND pass;
NEXT
' a real divisor of zero on a later pass stops there, as the operator does
FOR pass = 1 TO 3
  d = 2.0 - pass
  PRINT pass, " ", 3.5 / d;
NEXT
