' storing under a negated key followed by another is refused where the
' bracket should close
d = DICT()
k = 2
d(-k) = 5
d(-k, 1) = 6
PRINT "never";
