' A list kept through a collection is no candidate any more; losing a
' holder afterwards makes it one again, so the cycle it then joins is freed
' by the next collection. A first cycle, freed at once, lets the collector
' set up its tables, so that MEM shows only what the second one frees.
w = LIST()
PUSH(w, w)
w = 0
gc()
l = LIST()
PUSH(l, 1)
gc()
PUSH(l, l)
m = MEM
l = 0
gc()
PRINT MEM < m;
