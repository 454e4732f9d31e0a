' sleep blocks the interpreter thread for its seconds and gives nothing
' back; zero, negative and not-a-number waits return at once.
t = ticks()
sleep(0.2)
d = ticks() - t
PRINT "slept about 0.2 s: ", d >= 200 AND d < 2000;
t = ticks()
sleep(0)
sleep(-5)
sleep(SQR(-1))
PRINT "no wait: ", ticks() - t < 100;
