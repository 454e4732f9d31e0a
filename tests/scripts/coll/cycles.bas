' Cycles dropped in a loop are collected while it runs, so memory stays
' flat (the collector's own tables take a few kilobytes once); what the
' last pass left is freed when the program ends.
FOR i = 1 TO 50
  a = LIST(i)
  PUSH(a, a)
NEXT
m = MEM
FOR i = 1 TO 3000
  a = LIST("item " + STR(i))
  b = DICT("back", a)
  PUSH(a, b)
  PUSH(a, a)
NEXT
after = MEM
PRINT after - m < 100000;
PRINT LEN(a), LEN(b);
