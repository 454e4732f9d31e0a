PRINT 1 / 3;
PRINT 2 / 3;
PRINT 0.1;
PRINT 0.1 + 0.2, " ", TYPE(0.1 + 0.2);
' a whole real result becomes an integer
PRINT 1.5 + 1.5, " ", TYPE(1.5 + 1.5);
PRINT 2.5 * 2;
PRINT 1 / 3 * 3, " ", TYPE(1 / 3 * 3);
PRINT 1000000 * 1.5;
' a real literal stays real; reals print with six significant digits
PRINT 3.0, " ", TYPE(3.0);
PRINT 1234567.0;
PRINT 123456.7;
PRINT 0.00001;
PRINT -0.0;
' powers are computed as reals
PRINT 2 ^ 10, " ", TYPE(2 ^ 10);
PRINT 2 ^ -1;
PRINT 2 ^ 0.5;
PRINT 4 ^ 0.5, " ", TYPE(4 ^ 0.5);
PRINT 10 ^ 10;
PRINT 0 ^ -1;
