' called as a member statement, write refuses a value it cannot take
' without an error of its own; the interpreter reports the failed call
f = file()
OPEN(f, "u.bin", 1)
f.write(65, LIST(1))
PRINT "not reached";
