v = rnd(9, 3)
