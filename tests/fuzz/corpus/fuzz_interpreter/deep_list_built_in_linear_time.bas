' Building a nested list 30,000 levels deep with PUSH registers a candidate
' of the collector at every level; the collections that pushes start wait
' for candidates in proportion to what is alive, and the collector's tables
' grow with what they hold, so the whole costs time in proportion to the
' depth (the golden runner gives up after a minute).
a = LIST()
FOR i = 1 TO 30000
  b = LIST()
  PUSH(b, a)
  a = b
NEXT
depth = 0
WHILE LEN(a) > 0
  a = a(0)
  depth = depth + 1
WEND
PRINT depth;
