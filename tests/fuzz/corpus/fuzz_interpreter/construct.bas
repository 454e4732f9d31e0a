' LIST and DICT construction, lazy ranges and FOR ... IN over each kind.
' "show" prints the list v, "showd" the dictionary v in iteration order.
v = LIST()
GOSUB show
v = LIST(1, 2.5, "three", NIL)
GOSUB show
' a multi-line argument list
v = LIST(
  7,
  8
)
GOSUB show
' ascending, descending and single-value ranges, read without filling
v = LIST(2 TO 4)
GOSUB show
v = LIST(4 TO 2)
GOSUB show
v = LIST(3 TO 3)
GOSUB show
v = LIST(-2 TO 1)
GOSUB show
' the edges of the integers are reached without wrapping
v = LIST(2147483645 TO 2147483647)
GOSUB show
v = LIST(-2147483647 - 1 TO -2147483646)
GOSUB show
v = LIST(-2147483646 TO -2147483647 - 1)
GOSUB show
' the far bound is truncated toward zero; a range of one element per integer
v = LIST(1 TO 3.9)
GOSUB show
' the widest span a list can count is made lazily, and iterating it does not
' fill it
v = LIST(0 TO 2147483646)
n = 0
FOR i IN v
  n = n + 1
  last = i
  IF n = 3 THEN EXIT
NEXT
PRINT "wide range: ", last;
' elements are read by index after a range is filled
r = LIST(10 TO 14)
PRINT r(0), " ", r(4), " ", r(2);
v = r
GOSUB show
' a list holds lists; the inner list is shared, not copied
inner = LIST("a", "b")
v = LIST(inner, inner)
PRINT TYPE(v(0)), " ", TYPE(v);
v = v(1)
GOSUB show
' computed texts are copied into the collection before the next argument
s = "k"
v = LIST(s + "1", s + "2", s + "3")
GOSUB show
v = DICT(s + "1", s + "x", s + "2", s + "y")
GOSUB showd
' keys in bucket order; a later equal key replaces the earlier entry
v = DICT("one", 1, "two", 2, "three", 3, "four", 4)
GOSUB showd
v = DICT(1, "a", 2, "b", 1, "c")
GOSUB showd
v = DICT()
GOSUB showd
PRINT TYPE(DICT(1, 2)), " ", TYPE(LIST(1 TO 2));
' numbers of both kinds and texts as keys are distinct
v = DICT(1, "int", 1.5, "real", "1", "text")
PRINT v(1), " ", v(1.5), " ", v("1"), " ", TYPE(v(2));
END

show:
  PRINT "[",
  sep = ""
  FOR e IN v
    PRINT sep, e,
    sep = " "
  NEXT
  PRINT "]";
  RETURN

showd:
  PRINT "{",
  sep = ""
  FOR k IN v
    PRINT sep, k, "=", v(k),
    sep = " "
  NEXT
  PRINT "}";
  RETURN
