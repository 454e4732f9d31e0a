b = bytes()
x = READ_ALL(b)
