' Creation cost and memory: 1,000 coroutines alive at once, each with its
' own 1 MiB stack (mapped, so only touched pages count) and forked
' interpreter. They are not run: coroutines over one routine may not run
' side by side.
DEF once()
  YIELD 1
ENDDEF
all = LIST()
FOR i = 1 TO 1000
  PUSH(all, COROUTINE(CALL(once)))
NEXT
PRINT LEN(all);
