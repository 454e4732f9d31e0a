' no library opens a colour
OPEN(rgba(1, 2, 3))
