' A range of more elements than a list can count is an overflow; the widest
' one that fits is made lazily.
wide = LIST(-2147483647 - 1 TO -2)
wide = LIST(2147483647 TO 1)
PRINT "widest ranges made";
x = LIST(-1 TO 2147483647)
PRINT "never";
