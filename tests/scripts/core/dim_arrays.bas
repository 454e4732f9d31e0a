DIM a(3)
PRINT a(0), " ", a(1), " ", a(2);
a(0) = 1
a(1) = 2.5
a(2) = a(0) + a(1)
PRINT a(0), " ", a(1), " ", a(2);
' numeric cells hold reals
PRINT TYPE(a(0));
i = 1
a(i + 1) = -a(i)
PRINT a(2);
PRINT -a(i + 1);
' the first subscript varies fastest; missing ones count as 0
DIM g(3, 4)
FOR y = 0 TO 3
  FOR x = 0 TO 2
    g(x, y) = x + 10 * y
  NEXT
NEXT
PRINT g(2, 1), " ", g(0, 3), " ", g(2, 3);
PRINT g(2);
n = 4
DIM c(n)
c(3) = 7
PRINT c(3);
DIM names$(2)
PRINT names$(0);
names$(0) = "Ada"
names$(1) = names$(0) + " Lovelace"
PRINT names$(1);
' DIM again gives fresh cells
DIM names$(2)
PRINT names$(1);
DIM a(2)
PRINT a(1);
DIM cube(2, 2, 2, 2)
cube(1, 1, 1, 1) = 16
PRINT cube(1, 1, 1, 1), " ", cube(0, 0, 0, 0);
PRINT a, " ", TYPE(a);
