' a lambda needs a body in brackets
f = LAMBDA(a) RETURN a
