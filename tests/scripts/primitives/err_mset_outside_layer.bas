' A cell outside the layer reads as -1 but cannot be written.
m = load_blank("map", 4, 4)
c = mget m, 0, 4, 0
PRINT c;
mset m, 0, 4, 0, 1
