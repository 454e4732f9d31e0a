' Switch cost: 100,000 yields of one coroutine, driven by a ranged FOR loop
' (two fiber switches per yield); the loop also sees the routine's NIL end,
' so it prints 100001.
DEF counter(n)
  FOR i = 1 TO n
    YIELD i
  NEXT
ENDDEF
co = COROUTINE(CALL(counter), 100000)
total = 0
FOR v IN co
  total = total + 1
NEXT
PRINT total;
