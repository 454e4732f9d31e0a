f = file()
PRINT OPEN(f, "m.bin", LIST(1));
