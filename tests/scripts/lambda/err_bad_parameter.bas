' only names may stand in a lambda's parameter list
f = LAMBDA(a, 2) (RETURN a)
