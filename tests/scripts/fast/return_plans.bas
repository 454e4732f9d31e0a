' what RETURN hands back from a planned expression is what the general
' evaluation would hand back: numbers, strings made by the calls, a call
' that yields nothing, and an error standing where the evaluation puts it
DEF one(n)
  RETURN n
ENDDEF
DEF txt(n)
  RETURN "t" + STR(n)
ENDDEF
DEF nothing(n)
  n = n + 1
ENDDEF
DEF sum(a, b)
  RETURN one(a) + one(b)
ENDDEF
DEF mixed(a)
  RETURN one(a) * 2 + 0.5
ENDDEF
DEF joined(a)
  RETURN txt(a) + txt(a + 1)
ENDDEF
DEF empty(a)
  RETURN nothing(a) + nothing(a)
ENDDEF
DEF lone(a)
  RETURN txt(a)
ENDDEF
DEF arithmetic(a)
  RETURN (a + 7) MOD 5
ENDDEF
DEF over_text(a$)
  RETURN a$ + "!"
ENDDEF
DEF pick(n)
  IF n < 0 THEN RETURN -1 ELSE RETURN one(n) + 1
ENDDEF
DEF wrong(a)
  RETURN 1 + "x"
ENDDEF
DEF failing(a)
  RETURN one(a) + wrong(a)
ENDDEF
PRINT sum(2, 3), " ", sum(1.5, 1), " ", mixed(2), " ", arithmetic(4);
PRINT joined(1), " ", lone(5), " ", over_text("a");
PRINT empty(1), " ", pick(-3), " ", pick(4);
s$ = joined(100)
m = MEM
FOR i = 1 TO 100
  s$ = joined(100 + i MOD 2)
NEXT
after = MEM
PRINT after - m, " ", s$;
PRINT failing(2);
