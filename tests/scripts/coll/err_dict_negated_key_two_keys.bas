' a negated key followed by another is refused where the bracket should close
d = DICT()
k = 2
d(-k) = 5
PRINT 1 + d(-k);
x = 1 + d(-k, 1)
PRINT "never";
