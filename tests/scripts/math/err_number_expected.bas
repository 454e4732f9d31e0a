' numbers after the first argument are read with the number reader
v = VEC4(VEC2(1, 2), "z")
