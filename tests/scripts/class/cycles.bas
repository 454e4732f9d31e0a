' instances and lambdas that hold themselves are collected once dropped, in
' a loop as the program runs and what is left when it ends
CLASS node
  VAR link = 0
  VAR payload = 0
ENDCLASS
DEF make_self_counter()
  n = 0
  tick = LAMBDA() (n = n + 1 : RETURN tick)
  RETURN tick
ENDDEF
FOR i = 1 TO 50
  a = NEW(node)
  a.link = a
NEXT
m = MEM
FOR i = 1 TO 2000
  a = NEW(node)
  b = NEW(node)
  a.link = b
  b.link = a
  a.payload = LIST(a, b)
  t = make_self_counter()
  t()
  PUSH(a.payload, t)
NEXT
after = MEM
PRINT after - m < 200000;
t = t()
PRINT LEN(a.payload);
' a class with a method that holds itself in a field is reclaimed at the end
CLASS selfish
  VAR me_too = 0
  DEF size()
    RETURN 1
  ENDDEF
ENDCLASS
selfish.me_too = selfish
PRINT selfish.me_too.size();
