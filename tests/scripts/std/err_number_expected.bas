' a number function given a text records error 16 and the run goes on: ABS
' and the real functions hand the argument back, the integer functions give
' nothing
PRINT ABS("x");
PRINT SIN("y"), " ", FLOOR("z"), " ", ROUND("w");
' with that error pending, failing functions record nothing and give nothing
PRINT LEFT("hé", 3);
PRINT MID("abc", 3, 1);
PRINT RIGHT("abc", 0);
PRINT LEFT(CHR(128), 1);
PRINT "the run goes on";
