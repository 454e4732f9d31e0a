' d(k) inside arithmetic and d(k) = v with a number key of one plain token,
' negated or not, beside the keys that are worked out in full: what each
' stores, finds and refuses, and the order iteration then shows.
d = DICT()
k = 3
r = 1.5
d(k) = 30
d(-k) = -30
d(4) = 40
d(-4) = -40
d(r) = "real"
d(-r) = "minus real"
d(1) = 1
d(1.0) = 10
d(k + 1) = 41
d(-(k)) = -31
d(-k - 1) = -41
PRINT 1 + d(k), " ", 1 + d(-k), " ", d(4) * 2, " ", 0 - d(-4), " ", d(-k) + d(k), " ", d(-4) + d(4);
PRINT d(r), " ", d(-r), " ", d(1) + d(1.0), " ", TYPE(d(1.0));
PRINT d(-1.5) + "!", " ", d(1.5) + "?";
PRINT LEN(d);
shown = ""
FOR k_ IN d
  shown = shown + STR(k_) + " "
NEXT
PRINT shown;
' a replaced entry goes to the end of its bucket
d(k) = 33
d(-k) = -33
shown = ""
FOR k_ IN d
  shown = shown + STR(k_) + " "
NEXT
PRINT shown;
' values that are not numbers, and keys that are not numbers
d("t") = "text"
t = "t"
d(-2) = "two"
d(-5) = LIST(5)
m = -2
PRINT d(t), " ", d(-2) + "!", " ", d(m) + "?", " ", LEN(d(-5));
nothing = d(99)
PRINT TYPE(nothing), " ", TYPE(d(-99)), " ", TYPE(d(k - 99));
unset_key = d(never_set)
PRINT TYPE(unset_key);
' a number value beside operands that are not numbers
DEF number_then_text()
  RETURN d(-k) + "x"
ENDDEF
DEF text_then_number()
  RETURN "x" + d(k)
ENDDEF
DEF number_then_text_value()
  RETURN d(4) + d(t)
ENDDEF
' several dictionaries and a key that is a dictionary's number
e = DICT()
e(30) = 300
e(-30) = -300
z = 0
PRINT e(d(4) - 11) + e(-30), " ", e(d(-99)) + 1;
' an array or a list read with a negated key is refused as before
DIM a(3)
l = LIST(1, 2, 3)
one = 1
failing = ""
DEF catch(msg)
  PRINT failing, ": ", msg;
ENDDEF
DEF array_negated()
  RETURN 1 + a(-one)
ENDDEF
DEF list_negated()
  RETURN 1 + l(-one)
ENDDEF
DEF text_negated()
  RETURN 1 + d(-t)
ENDDEF
DEF store_text_negated()
  d(-t) = 1
ENDDEF
DEF missing_in_sum()
  RETURN 1 + d(-98)
ENDDEF
DEF store_failing_value()
  d(-k) = 1 / z
ENDDEF
DEF store_two_keys()
  d(k, 2) = 1
ENDDEF
DEF divide_after()
  RETURN d(-k) / z
ENDDEF
failing = "number_then_text"
TRY(CALL(number_then_text), CALL(catch))
failing = "text_then_number"
TRY(CALL(text_then_number), CALL(catch))
failing = "number_then_text_value"
TRY(CALL(number_then_text_value), CALL(catch))
failing = "array_negated"
TRY(CALL(array_negated), CALL(catch))
failing = "list_negated"
TRY(CALL(list_negated), CALL(catch))
failing = "text_negated"
TRY(CALL(text_negated), CALL(catch))
failing = "store_text_negated"
TRY(CALL(store_text_negated), CALL(catch))
failing = "missing_in_sum"
TRY(CALL(missing_in_sum), CALL(catch))
failing = "store_failing_value"
TRY(CALL(store_failing_value), CALL(catch))
failing = "store_two_keys"
TRY(CALL(store_two_keys), CALL(catch))
failing = "divide_after"
TRY(CALL(divide_after), CALL(catch))
PRINT d(-k), " ", LEN(d);
' PUSH takes numbers, negations and everything else alike
p = LIST()
PUSH(p, 1, -k, r, -r, "s", d(4), LIST(7))
q = PUSH(p, k)
PRINT LEN(p), " ", LEN(q), " ", p(1) + p(2), " ", p(4), " ", p(5) + p(7), " ", TYPE(p(6));
FOR x IN p
  PRINT TYPE(x);
NEXT
s = 0
FOR x IN LIST(4 TO 6)
  s = s + x
NEXT
PRINT s;
