' CLONE copies a list or dictionary one level deep: a new collection whose
' elements share what the source's elements refer to. TO_ARRAY makes a
' numeric array of one dimension. "show" prints the list v.
inner = LIST(1, 2)
outer = LIST(inner, "text", 3)
c = CLONE(outer)
x = PUSH(c, "more")
x = REMOVE(c, 1)
v = outer
GOSUB show
v = c
GOSUB show
' the inner list is the same one, seen through both
x = PUSH(c(0), 3)
x = PUSH(outer(0), 4)
v = inner
GOSUB show
PRINT INDEX_OF(c, inner), " ", INDEX_OF(outer, inner);
' replacing a text element of a clone leaves the source alone
c = CLONE(outer)
c(1) = "changed"
PRINT outer(1), " ", c(1);
' a range is cloned as its elements; the source stays a range
r = LIST(5 TO 2)
c = CLONE(r)
x = PUSH(c, 1)
v = c
GOSUB show
v = r
GOSUB show
d = DICT("a", inner, "b", 2)
e = CLONE(d)
x = REMOVE(e, "b")
e("c") = 3
PRINT EXISTS(d, "b"), " ", EXISTS(d, "c"), " ", EXISTS(e, "b"), " ", EXISTS(e, "c");
x = PUSH(e("a"), 5)
v = d("a")
GOSUB show
v = CLONE(LIST())
GOSUB show
PRINT TYPE(CLONE(DICT())), " ", TYPE(CLONE(LIST(1 TO 2)));
' TO_ARRAY: integers and reals become numbers of the array
a = TO_ARRAY(LIST(1 TO 3))
PRINT TYPE(a), " ", a(0), " ", a(1), " ", a(2);
a = TO_ARRAY(LIST(1.5, -2, 0.25))
PRINT a(0), " ", a(1), " ", a(2);
PRINT TO_ARRAY(LIST(4, 5, 6))(1);
a = TO_ARRAY(LIST(NIL, 7))
PRINT a(0), " ", a(1);
' the array is a copy: changing it leaves the list alone
l = LIST(1, 2)
a = TO_ARRAY(l)
a(0) = 9
PRINT a(0), " ", l(0);
' a text element leaves its cell 0 and records "String expected", but the
' call and the run go on
a = TO_ARRAY(LIST(1, "x", 3))
PRINT a(0), " ", a(1), " ", a(2);
PRINT "the run goes on";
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
