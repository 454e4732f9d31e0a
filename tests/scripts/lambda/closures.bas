' a closure keeps its own copy of the locals it uses once their routine
' has returned; two lambdas made by one call share that copy
DEF make_counter(first)
  n = first
  inc = LAMBDA() (n = n + 1 : RETURN n)
  reader = LAMBDA() (RETURN n)
  RETURN LIST(inc, reader)
ENDDEF
counter = make_counter(10)
other = make_counter(100)
inc = GET(counter, 0)
reader = GET(counter, 1)
inc()
inc()
rd = GET(other, 1)
PRINT reader(), " ", rd();
' while the defining scope runs, the lambda works on its live variables
DEF live()
  total = 1
  twice = LAMBDA(k) (total = total * k)
  twice(2)
  twice(3)
  RETURN total
ENDDEF
PRINT live();
' the copy is taken when the routine returns; a list is copied too
DEF snapshot()
  items = LIST(1, 2)
  look = LAMBDA() (RETURN LEN(items))
  PUSH(items, 3)
  RETURN LIST(look, items)
ENDDEF
got = snapshot()
look = GET(got, 0)
PUSH(GET(got, 1), 4)
PRINT look(), " ", LEN(GET(got, 1));
' currying and nested lambdas
add = LAMBDA(a) (RETURN LAMBDA(b) (RETURN LAMBDA(c) (RETURN a * 100 + b * 10 + c)))
add1 = add(1)
add12 = add1(2)
PRINT add12(3), " ", add12(4);
' lambdas in collections and as arguments
DEF map_each(f, l)
  out = LIST()
  FOR x IN l
    PUSH(out, f(x))
  NEXT
  RETURN out
ENDDEF
fs = DICT("sq", LAMBDA(x) (RETURN x * x), "neg", ~(x) (RETURN -x))
FOR v IN map_each(fs("sq"), LIST(1, 2, 3))
  PRINT v, " ";
NEXT
PRINT;
FOR v IN map_each(fs("neg"), LIST(5, 6))
  PRINT v, " ";
NEXT
PRINT;
PRINT TYPE(add), " ", add1;
