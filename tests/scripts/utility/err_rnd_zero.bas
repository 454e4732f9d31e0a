v = rnd(0)
