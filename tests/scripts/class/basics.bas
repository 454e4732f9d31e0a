' fields, methods, ME, NEW from a class or its name, per-instance fields
CLASS counter
  VAR count = 0
  VAR items = LIST()
  DIM shared(2)
  DEF bump(by)
    count = count + by
    PUSH(items, by)
    RETURN ME
  ENDDEF
  DEF total()
    RETURN count
  ENDDEF
ENDCLASS
a = NEW(counter)
b = NEW("Counter")
a.bump(2)
a.bump(3)
b.bump(10)
PRINT a.total(), " ", b.total(), " ", a.count, " ", b.count;
' each instance has its own list; the class keeps its own
PRINT LEN(a.items), " ", LEN(b.items), " ", LEN(counter.items);
' ME is the instance the method was called on
m = b.bump(1)
PRINT m IS counter, " ", m.total();
' an array declared with DIM is shared by the class and its instances
a.shared(1) = 7
PRINT b.shared(1), " ", counter.shared(1);
' GET and SET reach fields by name, in any case
SET(a, "count", 40)
PRINT GET(a, "COUNT"), " ", GET(a, "Count") + 2;
' a field holding another instance shares it
CLASS holder
  VAR inner = NIL
ENDCLASS
h = NEW(holder)
h.inner = a
h2 = NEW(h)
h2.inner.bump(1)
PRINT a.total(), " ", TYPE(h2), " ", h;
