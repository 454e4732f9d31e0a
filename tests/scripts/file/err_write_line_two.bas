f = file()
OPEN(f, "two.txt", 1)
write_line(f, 1, 2)
