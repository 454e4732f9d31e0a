' bare RND is one of 0, 0.01, ..., 1
bad = 0
FOR i = 1 TO 300
    r = RND
    IF r < 0 OR r > 1 OR ABS(r * 100 - ROUND(r * 100)) > 0.001 THEN bad = bad + 1
NEXT
PRINT "RND fractions out of place: ", bad;
' RND(high) draws from 0 and RND(low, high) from low, both bounds included
DIM seen(7)
bad = 0
FOR i = 1 TO 700
    r = RND(1, 6)
    IF TYPE(r) <> TYPE(1) OR r < 1 OR r > 6 THEN bad = bad + 1 ELSE seen(r) = seen(r) + 1
    r = RND(6)
    IF r < 0 OR r > 6 THEN bad = bad + 1 ELSE seen(r) = seen(r) + 1
NEXT
missing = 0
FOR i = 0 TO 6
    IF seen(i) = 0 THEN missing = missing + 1
NEXT
PRINT "RND draws out of range: ", bad, ", values never drawn: ", missing;
r = RND(-3, -2)
PRINT "negative range: ", r = -3 OR r = -2;
r = RND(-2147483648, 2147483647)
PRINT "whole integer range: ", TYPE(r);
r = RND(2147483646, 2147483647)
PRINT "top of the range: ", r = 2147483646 OR r = 2147483647;
' a seed repeats the sequence
SRND(42)
a = RND(1000000)
b = RND(1000000)
SRND(42)
c = RND(1000000)
d = RND(1000000)
PRINT "seeded: ", a = c AND b = d;
