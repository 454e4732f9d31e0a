' Script values written back as compact JSON: reals as the exact double of
' their float, whole reals with a fraction, keys of numbers in their text;
' a value without JSON form inside a collection becomes null.
j = JSON()
PRINT SERIALIZE(j);
d = DICT()
d(1) = "one"
SET(j, d)
PRINT SERIALIZE(j);
d = DICT()
d(2.5) = LIST(0.1, -5, 2.0, NIL, JSON_BOOL(1), JSON_BOOL(0))
SET(j, d)
PRINT SERIALIZE(j);
f = LAMBDA (x) (RETURN x)
d = DICT()
d("r") = LIST(f, JSON(), bytes(), 1)
SET(j, d)
PRINT SERIALIZE(j);
' false parses back to a JSON_BOOL, not an integer
PARSE(j, "[false]")
v = GET(j)
PRINT TYPEOF(v(0)), " ", SERIALIZE(j);
' a real without a finite value has no JSON form: null in a list
PARSE(j, "[1e39]")
PRINT SERIALIZE(j);
