' ABORT ends a suspended coroutine at its pending YIELD; a coroutine that
' never ran is finished without running any of its body, and leaves the
' run queue. Coroutines still queued or suspended when the program ends are
' aborted then, and nothing of theirs leaks.
DEF talker(name)
  PRINT name, " runs";
  YIELD 1
  PRINT name, " after its yield";
ENDDEF
DEF forever()
  WHILE 1
    YIELD
  WEND
ENDDEF
' q is queued and aborted right after s hands back: queued coroutines run
' once 20 ms pass without a switch, which a loaded machine's slow statements
' could otherwise reach before the ABORT.
q = COROUTINE(CALL(talker), "queued")
s = COROUTINE(CALL(talker), "suspended")
PRINT MOVE_NEXT(s);
START(q)
ABORT(q)
ABORT(s)
PRINT "aborted: ", MOVE_NEXT(s);
t = ticks()
WHILE ticks() - t < 100
WEND
PRINT "queued one finished: ", MOVE_NEXT(q);
loop = COROUTINE(CALL(forever), LIST(1, 2))
START(loop)
half = COROUTINE(CALL(talker), "half")
PRINT MOVE_NEXT(half);
