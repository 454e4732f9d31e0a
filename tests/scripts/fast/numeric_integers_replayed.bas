' Longer plans over integers, each worked on three passes so that later
' passes replay the first: results at and past the range a real holds
' exactly, products that round, division with and without a remainder,
' signs under MOD, comparisons of large integers, literals out of range, an
' operand that stops holding an integer, names that change, and a zero
' divisor on the last pass.
FOR pass = 1 TO 3
  a = 16777214 + pass
  k = 4095 + pass
  PRINT (a + 1) * 1, " ", (a - 1) * 1, " ", (0 - a) - 1, " ", (k * k) + 0, " ", (k * k * k) - 1;
  PRINT (k * 2) / 2, " ", (k + 1) / 2, " ", (a + 0) / 3, " ", (0 - k) MOD 7 + 0, " ", (k MOD 0 - 7) + 0;
  PRINT (a + 1) = 16777217, " ", (a + 1) > a + 0, " ", (a - pass) < a + 0, " ", (k + 1) <> k + 1;
  PRINT (k + 20000000) - 1, " ", (k * 3) + 16777216, " ", (a * a) MOD 1000 + 0, " ", (pass - 2) * (pass - 2) * 0;
NEXT
' the smallest and largest integers, and what passes them
FOR pass = 1 TO 3
  m = -2147483647 - pass
  n = 2147483647 - pass + 1
  PRINT (m + 1) - 1, " ", (n - 1) + 1, " ", (n + 1) - 1, " ", (m * 2) + 0, " ", (m MOD 3) + 0, " ", (m / -1) + 0;
NEXT
' an operand that holds a real, a text, or nothing on one pass
FOR pass = 1 TO 3
  v = pass
  w = 3
  IF pass = 2 THEN v = 2.5
  IF pass = 3 THEN w = "w"
  PRINT (v + 1) * 2, " ", (v * 4) MOD 3, " ", (pass + w) + 1;
NEXT
' names that resolve elsewhere: a parameter over a global, then a local
g = 10
DEF f(x)
  RETURN (x + g) * 2 - x
ENDDEF
DEF h(x)
  g = 100
  RETURN (x + g) * 2 - x
ENDDEF
FOR pass = 1 TO 3
  PRINT f(pass), " ", (pass + g) * 2 - pass, " ", h(pass), " ", (pass + g) * 2 - pass;
  g = 10
NEXT
' a zero divisor on the last pass: division gives what reals give, MOD
' stops the program
FOR d = 2 TO 0 STEP -1
  PRINT (8 / d) + 1, " ", (d - 1) / d * 2;
NEXT
FOR d = 2 TO 0 STEP -1
  PRINT (9 MOD d) * 2 + 1;
NEXT
