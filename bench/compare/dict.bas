' a dictionary with 200,000 integer keys: insert, then look each up. The
' keys are negative so that Lua keeps them in its hashed part, and all three
' interpreters time a hash table; the values stay below 100 so that the sum
' stays an exact script integer (below 2^24).
size = 200000
d = DICT()
FOR i = 1 TO size
  d(-i) = i MOD 100
NEXT
s = 0
FOR i = 1 TO size
  s = s + d(-i)
NEXT
PRINT s;
