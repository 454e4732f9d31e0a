' integer results stay integers while they are exact
PRINT 1 + 2 * 3;
PRINT 10 - 4 - 3;
PRINT 2 - 5;
PRINT 6 / 3, " ", TYPE(6 / 3);
PRINT 7 / 2, " ", TYPE(7 / 2);
PRINT -7 / 2;
PRINT 7 MOD 3, " ", -7 MOD 3, " ", 7 MOD -3, " ", 7.9 MOD 2.5;
' overflow promotes to a real
PRINT 2147483647 + 1, " ", TYPE(2147483647 + 1);
PRINT 2147483647 * 2;
PRINT 65536 * 65536;
PRINT 100000 * 100000;
' the smallest integer has no positive twin
PRINT -2147483648 / -1;
PRINT -2147483648 MOD -1;
PRINT -2147483648 * -1;
PRINT -(-2147483648);
PRINT -2147483648 - 1, " ", TYPE(-2147483648 - 1);
' whether an exact integer result is kept is decided on 32-bit reals
PRINT 16777217 + 0;
PRINT 16777217 + 1;
PRINT 16777217 * 3;
PRINT 123456789 * 1;
