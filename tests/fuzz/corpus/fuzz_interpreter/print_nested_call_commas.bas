' Each bracket owns the commas inside it: a call's commas separate its own
' arguments wherever the call stands, after NOT or unary minus, in a PRINT
' item, in a routine called from a PRINT item; the comma after a prefix
' operator's operand belongs to the list around the operator.
d = DICT("a", 1)
PRINT NOT EXISTS(d, "a");
PRINT NOT EXISTS(d, "b");
PRINT -LEN(LIST(1, 2));
PRINT -LEN(LEFT("abcd", 3)) * 2, ":", NOT LEN(LEFT("abc", 1));
DEF has(k)
  RETURN NOT NOT EXISTS(d, k)
ENDDEF
y = has("a")
PRINT y;
PRINT has("a"), has("z");
DEF tens(a, b)
  RETURN a * 10 + b
ENDDEF
PRINT tens(NOT 0, 5), " ", tens(-1, 5), " ", tens(NOT EXISTS(d, "a"), -LEN(LIST(1, 2, 3)));
x = tens(NOT 0, -2)
PRINT x;
PRINT NOT 0, -3;
PRINT -tens(1, 2), NOT tens(0, 0);
