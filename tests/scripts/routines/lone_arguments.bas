' an argument or returned value of one token is read where it stands when
' it makes a number; every other one-token value, and every longer one,
' takes the evaluation, and both give the same values and cursor
DEF show(a, b)
  PRINT TYPE(a), " ", a, " ", TYPE(b), " ", b;
ENDDEF
DEF same(v)
  RETURN v
ENDDEF
n = 4
r = 2.5
t = "txt"
DIM arr(3)
arr(1) = 9
l = LIST(5, 6)
show(1, 2.5)
show(n, r)
show(t, "lit")
show(l, arr(1))
show(n, -n)
show(n + 1, (n))
show(undefined_name, n)
show(n,, r)
PRINT same(n), " ", same(3), " ", same(r), " ", same(t), " ", LEN(same(l));
PRINT ABS(n), " ", ABS(-3), " ", FLOOR(r), " ", LEN(t), " ", STR(r);
PRINT same(same(n)), " ", same(n) + same(1);
' a number handed on keeps its own value: the parameter changes alone
DEF bump(k)
  k = k + 1
  RETURN k
ENDDEF
PRINT bump(n), " ", n, " ", bump(r), " ", r;
' a method argument and a field read from inside the instance
CLASS counter
  VAR total = 0
  DEF add(k)
    total = total + k
    RETURN total
  ENDDEF
ENDCLASS
c = NEW counter
c.add(n)
c.add(r)
PRINT c.add(1), " ", c.total;
show(c.total, c)
' a lambda argument, and one that is the lambda's own captured value
m = 10
g = LAMBDA (x) (RETURN x + m)
PRINT g(n), " ", g(m), " ", g(r);
' a returned literal, a returned variable before ELSE, one in a lambda
DEF three()
  RETURN 3
ENDDEF
DEF size(v)
  IF v >= 0 THEN RETURN v ELSE RETURN -v
ENDDEF
h = LAMBDA (x) (RETURN x)
PRINT three(), " ", size(2.5), " ", size(-4), " ", h(n), " ", h(r) + three();
' an array named without a subscript is handed on whole
show(arr, 1)
