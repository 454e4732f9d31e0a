socket(1, 2)
