first$ = "Hello"
second$ = "World"
PRINT first$ + ", " + second$ + "!";
copy$ = first$
first$ = "Changed"
PRINT copy$, " ", first$;
s$ = ""
FOR i = 1 TO 5
  s$ = s$ + "ab"
NEXT
PRINT s$;
' comparisons go byte by byte, a literal on the left included
PRINT "ab" = "ab", " ", "ab" <> "ab", " ", "a" < "b", " ", "b" < "a";
PRINT "B" < "a", " ", "abc" > "ab", " ", "ab" >= "abc", " ", "ab" <= "ab";
PRINT "é" > "z";
b$ = "b"
IF "a" < b$ THEN PRINT "a comes before b";
IF b$ >= "a" THEN PRINT "b does not come before a";
PRINT "a" = NIL, " ", "a" <> NIL;
' a string variable that was never given a text
PRINT empty$;
PRINT empty$ + "!";
PRINT "it's ", "café";
PRINT "one string
on two lines";
