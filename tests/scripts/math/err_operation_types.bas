' an operation on a combination it does not take records no error of its
' own: inside an expression the interpreter reports the failed call
d = DISTANCE(VEC2(0, 0), VEC3(3, 4, 0))
