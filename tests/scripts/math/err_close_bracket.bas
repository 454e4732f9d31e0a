' a VEC3 given to VEC2 ends the argument list
v = VEC2(VEC3(1, 2, 3), 4)
