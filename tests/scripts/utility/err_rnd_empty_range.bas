' lo must be below hi
v = rnd(4, 5)
PRINT v >= 4 AND v <= 5;
v = rnd(5, 5)
