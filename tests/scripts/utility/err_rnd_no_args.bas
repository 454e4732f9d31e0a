v = rnd()
