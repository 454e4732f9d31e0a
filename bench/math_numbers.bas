' the loop of math_vec3_mat4.bas over plain numbers: a million products
size = 1000000
m = 1.5
v = 2.25
FOR i = 1 TO size
  r = v * m
NEXT
PRINT r;
