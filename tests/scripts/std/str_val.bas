' STR writes integers as they are and reals as PRINT does
PRINT "STR: ", STR(3), " ", STR(-42), " ", STR(0.5), " ", STR(1e10), " ", STR(1 / 3), " ", STR(-2.5), " ", STR(1234567.0), " ", STR(2147483648);
PRINT "STR of types: ", STR(TYPE(1)), " ", STR(TYPE("x")), " ", LEN(STR(0.25));
' VAL reads the whole text as an integer (0x hexadecimal, 0 octal, up to
' 4294967295, which wraps), else as a real that stays real
PRINT "VAL integers: ", VAL("42"), " ", VAL("0x10"), " ", VAL("010"), " ", VAL("4294967295"), " ", VAL("2147483648"), " ", VAL(""), " ", VAL("  7"), " ", TYPE(VAL("42"));
PRINT "VAL reals: ", VAL("1.5"), " ", VAL("-5"), " ", TYPE(VAL("-5")), " ", VAL("1e3"), " ", TYPE(VAL("1e3")), " ", VAL("4294967296"), " ", VAL(".5");
PRINT "round trips: ", VAL(STR(12)), " ", VAL(STR(0.1)), " ", VAL(STR(-7)), " ", VAL(STR(1e10)) = 1e10, " ", STR(VAL("0x1F"));
