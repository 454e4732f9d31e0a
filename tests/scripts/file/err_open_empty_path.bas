f = file()
PRINT OPEN(f, "", 1);
