i = image()
RESIZE(i, "wide", 2)
