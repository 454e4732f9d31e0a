' One-operator and integer plans over names that are no plain variable: a
' field through a dotted name whose instance changes, a field read in a
' method, a name that holds a text, an array's element, and last a name
' that holds a lambda. The quick ways leave each to the general one,
' which must give what it always gave.
CLASS box
  VAR v = 1
  DEF grown(k)
    RETURN v + k
  ENDDEF
  DEF scaled()
    RETURN (v * 3 + 1) MOD 7
  ENDDEF
ENDCLASS
a = NEW box
b = NEW box
b.v = 20
c = a
FOR pass = 1 TO 4
  PRINT c.v + pass, " ", (c.v * 2 + pass) MOD 9, " ", c.grown(pass), " ", c.scaled();
  IF pass = 2 THEN c = b
  c.v = c.v + 1
NEXT
z = "text"
FOR pass = 1 TO 2
  PRINT z + "s", " ", z < "u";
  z = "word"
NEXT
DIM y(3)
y(1) = 6
PRINT y(1) - 1, " ", (y(1) * 2 + 1) MOD 4;
g = LAMBDA (n) (
  RETURN n
)
PRINT g(3) - 1, " ", (g(3) * 2 + 1) MOD 4;
PRINT (g * 2 + 1) MOD 4;
