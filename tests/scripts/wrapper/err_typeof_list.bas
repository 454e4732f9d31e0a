' the popped list is released when TYPEOF refuses it
PRINT TYPEOF(LIST(1, 2))
