' A document nested far deeper than the limit (131,072 arrays) fails
' cleanly as bad JSON.
j = JSON()
t = "["
FOR i = 1 TO 17
  t = t + t
NEXT
PARSE(j, t)
