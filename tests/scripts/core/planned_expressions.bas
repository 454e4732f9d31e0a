' Each expression is evaluated three times, so that the later passes replay
' what the first one worked out, and must give what the first one gave.
DEF add(a, b)
  RETURN a + b
ENDDEF
CLASS box
  VAR v = 2
  DEF scaled(k)
    RETURN v * k
  ENDDEF
ENDCLASS
DIM cells(4)
cells(2) = 7
l = LIST(10, 20, 30)
d = DICT("a", 1, "b", 2)
sq = LAMBDA (x) (RETURN x * x)
o = NEW box
s = "ab"
a = 3
b = 4
FOR pass = 1 TO 3
  PRINT (a + b) * 2 - a MOD 2, " ", a < b AND b < 10, " ", a ^ 2 / 2, " ", 2 + a * b ^ 2 - (b - a) * (a + b) / 2;
  PRINT add(a, b) * add(1, 2) + cells(2), " ", l(1) + d("b"), " ", sq(a) - o.scaled(b), " ", LEN(s) + 1;
  PRINT s + "c" + s, " ", -a * 2 + 1, " ", NOT a = b, " ", 1 - -a, " ", -(a + b);
  PRINT a = 3 OR b = 3, " ", ((((a)))), " ", add(add(1, 2), add(3, 4)) * 2;
  a = a + 1
NEXT
