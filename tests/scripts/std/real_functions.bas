' the C library's functions over the 32-bit real, rounded back to 32 bits;
' a whole result is an integer, and no domain is checked
PRINT "SIN: ", SIN(0), " ", TYPE(SIN(0)), " ", SIN(1), " ", SIN(-1), " ", TYPE(SIN(1));
PRINT "COS: ", COS(0), " ", TYPE(COS(0)), " ", COS(1), " ", COS(3.14159265);
PRINT "TAN: ", TAN(0), " ", TAN(1), " ", TAN(-1);
PRINT "ASIN: ", ASIN(0), " ", ASIN(1), " ", ASIN(-0.5), " ", SGN(ASIN(2));
PRINT "ACOS: ", ACOS(1), " ", ACOS(0), " ", ACOS(-1), " ", SGN(ACOS(-2));
PRINT "ATAN: ", ATAN(0), " ", ATAN(1) * 4, " ", ATAN(1e30), " ", ATAN(-1);
PRINT "EXP: ", EXP(0), " ", EXP(1), " ", EXP(1) = 2.7182817, " ", EXP(-1), " ", EXP(100), " ", EXP(-1000);
PRINT "LOG: ", LOG(1), " ", TYPE(LOG(1)), " ", LOG(2), " ", LOG(EXP(3)), " ", LOG(0), " ", SGN(LOG(-1));
