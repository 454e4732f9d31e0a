' One RETURN of a single operand gives whatever its variable holds, call
' after call: a number, a text, a list, a real, then a number again.
DEF pick(v)
  RETURN v
ENDDEF
FOR i = 1 TO 2
  PRINT pick(i), " ", pick("t"), " ", LEN(pick(LIST(i, i))), " ", pick(i / 2), " ", pick(i) + 1;
NEXT
' A RETURN without a value, and one before ELSE, give nothing back.
DEF nothing(n)
  IF n > 0 THEN RETURN ELSE RETURN n
  RETURN
ENDDEF
FOR i = 1 TO 2
  PRINT TYPE(nothing(i)), " ", nothing(-i), " ", TYPE(nothing(0));
NEXT
