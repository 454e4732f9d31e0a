z = zip()
OPEN(z, "", 1)
