' one subscript of one variable or number, read and stored
DIM a(4)
i = 3
a(i) = 7
a(0) = i
PRINT a(3), " ", a(i), " ", a(0), " ", TYPE(a(i));
x = 2.5
a(i) = x
PRINT a(i);
' one subscript of an array of more dimensions is the first one
DIM g(3, 2)
g(2, 0) = 9
k = 2
PRINT g(k), " ", g(2);
g(k) = 4
PRINT g(2, 0);
DIM t$(2)
j = 1
t$(j) = "text"
PRINT t$(j), " ", t$(1);
' a routine's own name comes first
DEF cell(i)
  a(i) = 100 + i
  RETURN a(i)
ENDDEF
PRINT cell(1), " ", a(1), " ", a(3);
' a name nobody gave a value to reads as 0
PRINT a(never_set);
' whatever is no integer in range is refused, as any subscript is
bad_real = 1.5
bad_low = -1
bad_high = 4
bad_text = "2"
arr = a
DEF get_real()
  RETURN a(bad_real)
ENDDEF
DEF get_low()
  RETURN a(bad_low)
ENDDEF
DEF get_high()
  RETURN a(bad_high)
ENDDEF
DEF get_text()
  RETURN a(bad_text)
ENDDEF
DEF get_array()
  RETURN a(arr)
ENDDEF
DEF store_high()
  a(bad_high) = 1
ENDDEF
DEF store_text_value()
  a(0) = bad_text
ENDDEF
DEF store_number_in_text()
  t$(0) = i
ENDDEF
failing = ""
DEF catch(m)
  PRINT failing, ": ", m;
ENDDEF
failing = "get_real"
TRY(CALL(get_real), CALL(catch))
failing = "get_low"
TRY(CALL(get_low), CALL(catch))
failing = "get_high"
TRY(CALL(get_high), CALL(catch))
failing = "get_text"
TRY(CALL(get_text), CALL(catch))
failing = "get_array"
TRY(CALL(get_array), CALL(catch))
failing = "store_high"
TRY(CALL(store_high), CALL(catch))
failing = "store_text_value"
TRY(CALL(store_text_value), CALL(catch))
failing = "store_number_in_text"
TRY(CALL(store_number_in_text), CALL(catch))
PRINT a(0), " ", t$(0), ".";
