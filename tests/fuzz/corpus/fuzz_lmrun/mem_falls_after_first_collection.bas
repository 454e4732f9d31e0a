' The first collection of a run frees a cycle like any other: the
' collector's own bookkeeping is given back when it ends, so MEM shows only
' what the program holds.
a = LIST(1, 2)
PUSH(a, a)
m = MEM
a = 0
gc()
PRINT MEM < m;
' And again, with a dictionary that holds itself.
d = DICT("self", 0)
d("self") = d
m = MEM
d = 0
gc()
PRINT MEM < m;
