' A lambda coroutine never started, whose argument list holds the coroutine,
' is collected with that list and its lambda: nothing reads the freed lambda.
g = LAMBDA (x) (RETURN 1)
box = LIST()
co = COROUTINE(g, box)
PUSH(box, co)
co = 0
box = 0
g = 0
gc()
PRINT "collected";
k = COROUTINE(LAMBDA () (RETURN 2))
START(k)
PRINT "done";
