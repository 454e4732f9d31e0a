' A text of 200,000 characters gives answers or an interpreter error, never
' a crash, also on a small stack.
s = "aaaaaaaaaaaaaaaaaaaaaaaaa"
FOR i = 1 TO 13
s = s + s
NEXT
s = LEFT(s, 200000)
PRINT LEN(s);
PRINT like(s, "*b"), like(s, "a*a"), like(s + "b", "*?b"), like(s, "*a*a*a*a*b");
PRINT regex(s, "[0-9]+");
r = regex(s + "1", "a+1")
PRINT r(0);
r = regex("xy" + s, "a+$")
PRINT r(0);
PRINT regex(s, "(a|b)*c");
