' an array's name followed by something else than a bracket or "="
DIM a(3)
a(0) = 1
PRINT a(0);
a + 1
