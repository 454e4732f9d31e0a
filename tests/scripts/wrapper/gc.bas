' gc answers how much the allocated bytes changed: nothing right after a collection
x = gc()
PRINT gc();
