z = zip()
PACK(z, "a.txt", 5)
