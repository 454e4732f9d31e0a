' 32-bit bit operations; shifts count modulo 32, and shr of -1 is the
' largest integer whatever the count
PRINT "and or xor not: ", band(12, 10), " ", bor(12, 10), " ", bxor(12, 10), " ", bnot(0), " ", bnot(-1);
PRINT "shr: ", shr(-1, 0), " ", shr(-1, 31), " ", shr(-2, 1), " ", shr(-8, 1), " ", shr(256, 4), " ", shr(256, 36);
PRINT "shl: ", shl(1, 33), " ", shl(1, 31), " ", shl(3, 30), " ", shl(5, 0);
PRINT "mixed: ", band(-1, 2147483647), " ", bor(-2147483648, 1), " ", bxor(-1, 0);
