' PUSH, POP, BACK, INSERT, REMOVE and CLEAR; each gives back what the table
' of the library says. "show" prints the list v.
l = LIST()
PRINT TYPE(PUSH(l, 1)), " ", BACK(l);
PUSH(l, 2, "three", 4.5)
v = l
GOSUB show
PRINT BACK(l), " ", BACK(l);
PRINT POP(l), " ", POP(l);
v = l
GOSUB show
' popped texts live until the statement has used them
s = "ab"
t = LIST(s + "c", s + "d")
PRINT POP(t) + POP(t);
PRINT TYPE(BACK(LIST(s))), " ", BACK(LIST(s + "!"));
' a popped list keeps living in the variable that takes it
outer = LIST(LIST(5, 6))
x = POP(outer)
v = x
GOSUB show
v = outer
GOSUB show
' ranges are filled before they change
PRINT BACK(LIST(1 TO 3)), " ", BACK(LIST(3 TO 1)), " ", POP(LIST(-1 TO -4));
r = LIST(1 TO 3)
PUSH(r, 4)
v = r
GOSUB show
r = LIST(5 TO 3)
PRINT POP(r), " ", POP(r);
v = r
GOSUB show
' INSERT in front of an index; the element count itself appends
l = LIST("a", "c")
v = INSERT(l, 1, "b")
GOSUB show
v = INSERT(l, 0, 0)
GOSUB show
v = INSERT(l, 4, "end")
GOSUB show
v = INSERT(LIST(), 0, "only")
GOSUB show
v = INSERT(LIST(1 TO 2), 2, 3)
GOSUB show
' REMOVE takes indices one after another in the shortened list
l = LIST(0, 1, 2, 3, 4)
v = REMOVE(l, 0, 0)
GOSUB show
v = REMOVE(l, 2)
GOSUB show
v = REMOVE(LIST(1 TO 5), 4, 0)
GOSUB show
v = REMOVE(l)
GOSUB show
d = DICT("a", 1, "b", 2, "c", 3)
v = REMOVE(d, "a", "c")
GOSUB showd
' CLEAR empties a list, a range and a dictionary, which stay usable
l = LIST(1, 2)
v = CLEAR(l)
GOSUB show
PUSH(l, "again")
v = l
GOSUB show
v = CLEAR(LIST(1 TO 1000))
GOSUB show
v = CLEAR(d)
GOSUB showd
d(1) = "one"
GOSUB showd
PRINT BACK(l);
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
