PRINT FIND(1, "a");
