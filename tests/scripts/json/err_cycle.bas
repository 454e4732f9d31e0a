' A list that holds itself has no JSON form, wherever it stands.
j = JSON()
l = LIST()
PUSH(l, l)
d = DICT()
d("l") = l
SET(j, d)
PRINT SERIALIZE(j);
