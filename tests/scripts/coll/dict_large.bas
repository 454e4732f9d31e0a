' A dictionary far larger than its bucket count finds integer, real and
' string keys again after replacements, removals, CLONE and CLEAR, and an
' integer key never stands for the string of its digits.
d = DICT()
FOR i = 1 TO 3000
  d(i) = i * 2
  d(STR(i)) = -i
NEXT
d(0.5) = "half"
PRINT LEN(d);
a = 0
b = 0
FOR i = 1 TO 3000
  a = a + d(i)
  b = b + d(STR(i))
NEXT
PRINT a, " ", b, " ", d(0.5);
FOR i = 1 TO 3000 STEP 3
  d(i) = 1
NEXT
FOR i = 2 TO 3000 STEP 2
  REMOVE(d, i)
NEXT
FOR i = 5 TO 3000 STEP 5
  REMOVE(d, STR(i))
NEXT
PRINT LEN(d);
ints = 0
texts = 0
a = 0
FOR i = 1 TO 3000
  IF EXISTS(d, i) THEN
    ints = ints + 1
    a = a + d(i)
  ENDIF
  IF EXISTS(d, STR(i)) THEN texts = texts + 1
NEXT
PRINT ints, " ", texts, " ", a, " ", EXISTS(d, 0.5);
c = CLONE(d)
CLEAR(d)
PRINT LEN(d), " ", EXISTS(d, 1), " ", LEN(c), " ", c(2999), " ", c(STR(2999));
d(7) = 70
PRINT LEN(d), " ", d(7), " ", EXISTS(d, "7");
