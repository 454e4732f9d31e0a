format("x", 1)
