' SORT orders numbers by value, integers and reals mixed, then texts by
' strcmp, then other kinds; equal elements keep their order. EXISTS and
' INDEX_OF match as dictionary keys do: kind and value must both agree.
' "show" prints the list v.
v = SORT(LIST(3, -1, 2))
GOSUB show
v = SORT(LIST(2, 1.5, "a", 1))
GOSUB show
v = SORT(LIST(0.5, -2147483647 - 1, 2147483647, -0.25, 0, -3.5, 1000000.5, -1000000.5))
GOSUB show
v = SORT(LIST("b", "B", "a", "", "ab", "A"))
GOSUB show
' other kinds after texts, each kind together
v = SORT(LIST(NIL, "z", 1, LIST(), NIL, 0.5))
PRINT v(0), " ", v(1), " ", v(2), " ", TYPE(v(3)), " ", TYPE(v(4)), " ", TYPE(v(5));
' stable: the integer 2 and the real 2.0 compare equal and keep their order
v = SORT(LIST(2.0, 2.5, 2, 1, 2, 2.0))
GOSUB show
PRINT TYPE(v(1)), " ", TYPE(v(2)), " ", TYPE(v(3)), " ", TYPE(v(4));
v = SORT(LIST(3 TO 1))
GOSUB show
v = SORT(LIST())
GOSUB show
v = SORT(LIST("only"))
GOSUB show
' a sorted list is the same list, changed in place
l = LIST(9, 8, 7)
s = SORT(l)
PUSH(s, 10)
v = l
GOSUB show
' a longer list with runs of equal values
l = LIST()
FOR i = 1 TO 40
  PUSH(l, (i * 7) MOD 13)
NEXT
v = SORT(l)
GOSUB show
' searching
l = LIST(5, "five", 5.5, NIL, "5", 5)
PRINT INDEX_OF(l, 5), " ", INDEX_OF(l, "five"), " ", INDEX_OF(l, 5.5), " ", INDEX_OF(l, NIL), " ", INDEX_OF(l, "5");
PRINT INDEX_OF(l, 6), " ", TYPE(INDEX_OF(l, 6)), " ", INDEX_OF(LIST(), 1);
PRINT EXISTS(l, 5), " ", EXISTS(l, "5"), " ", EXISTS(l, 6), " ", EXISTS(l, "FIVE");
PRINT INDEX_OF(LIST(4 TO 8), 7), " ", EXISTS(LIST(4 TO 8), 9), " ", EXISTS(LIST(-3 TO -1), -2);
s = "fi"
PRINT INDEX_OF(l, s + "ve"), " ", EXISTS(LIST(s + "ve"), "five");
inner = LIST(1)
l = LIST(LIST(1), inner)
PRINT INDEX_OF(l, inner), " ", EXISTS(l, LIST(1));
d = DICT("k", 1, 2, "two")
PRINT EXISTS(d, "k"), " ", EXISTS(d, 2), " ", EXISTS(d, "two"), " ", EXISTS(d, 1), " ", EXISTS(DICT(), 1);
PRINT EXISTS(d, s + "x"), " ", EXISTS(DICT(s + "x", 0), "fix");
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
