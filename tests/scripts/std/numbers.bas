' ABS wraps at the smallest integer and clears the sign bit of a real, which
' stays a real
PRINT "ABS: ", ABS(-3), " ", ABS(3), " ", ABS(-2.5), " ", ABS(2147483648), " ", ABS(-0.0), " ", ABS(SQR(-1));
PRINT "ABS kinds: ", TYPE(ABS(-2)), " ", TYPE(ABS(-2.0));
' NaN counts as negative
PRINT "SGN: ", SGN(-7), " ", SGN(0), " ", SGN(9), " ", SGN(-0.5), " ", SGN(0.0), " ", SGN(-0.0), " ", SGN(0.25), " ", SGN(SQR(-1));
' SQR works in single precision; a whole root is an integer
PRINT "SQR: ", SQR(16), " ", TYPE(SQR(16)), " ", SQR(2), " ", TYPE(SQR(2)), " ", SQR(2) = 1.4142135, " ", SQR(0.25), " ", SQR(0);
' integers pass through; reals are rounded, then truncated to 32 bits, and
' what lies outside the range (NaN too) is -2147483648
PRINT "FLOOR: ", FLOOR(-1.5), " ", FLOOR(1.5), " ", FLOOR(-2), " ", FLOOR(1e10), " ", TYPE(FLOOR(1.5));
PRINT "CEIL: ", CEIL(-1.5), " ", CEIL(1.5), " ", CEIL(1.0), " ", CEIL(-1e10), " ", TYPE(CEIL(1.5));
PRINT "FIX: ", FIX(-1.5), " ", FIX(1.9), " ", FIX(-0.9), " ", FIX(2147483647), " ", FIX(SQR(-1));
' ROUND adds a half and truncates toward zero
PRINT "ROUND: ", ROUND(1.5), " ", ROUND(-1.5), " ", ROUND(2.5), " ", ROUND(-2.5), " ", ROUND(-2.6), " ", ROUND(0.49), " ", ROUND(-7), " ", ROUND(3e9);
