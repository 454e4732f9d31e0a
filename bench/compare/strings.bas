' 200,000 appends of one character, then LEN
size = 200000
s$ = ""
FOR i = 1 TO size
  s$ = s$ + "x"
NEXT
PRINT LEN(s$);
