' A document nested far deeper than the limit fails cleanly as bad JSON.
j = JSON()
t = ""
FOR i = 1 TO 100000
  t = t + "["
NEXT
PARSE(j, t)
