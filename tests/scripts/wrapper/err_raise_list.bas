' a collection is no error number, and the popped list is released
l = LIST(1, 2, 3)
raise(l)
