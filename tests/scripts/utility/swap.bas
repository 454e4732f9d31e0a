' SWAP exchanges two global variables of any types
x = "one"
y = 2
SWAP(x, y)
PRINT x, " ", y;
SWAP(x, y)
PRINT x, " ", y;
' a list and a dictionary keep their contents across the exchange
a = LIST(1, 2)
b = DICT("k", "v")
SWAP(a, b)
PRINT GET(a, "k"), " ", LEN(b), " ", GET(b, 1);
' a variable swapped with itself keeps its value
s = "same"
SWAP(s, s)
l = LIST(7)
SWAP(l, l)
PRINT s, " ", GET(l, 0);
