' Building and dropping a nested list and a chain of dictionaries, 100,000
' levels each: every level registers a candidate of the collector, and the
' drop frees level after level. Prints the time per level of each phase in
' microseconds; bench/run.sh times the whole.
depth = 100000
DEF per_level(since)
  RETURN (ticks() - since) * 1000 / depth
ENDDEF
t = ticks()
a = LIST()
FOR i = 1 TO depth
  b = LIST()
  PUSH(b, a)
  a = b
NEXT
b = 0
us = per_level(t)
PRINT "list built:   ", us, " us per level";
t = ticks()
a = 0
us = per_level(t)
PRINT "list dropped: ", us, " us per level";
t = ticks()
d = DICT()
FOR i = 1 TO depth
  d = DICT("next", d)
NEXT
us = per_level(t)
PRINT "dict built:   ", us, " us per level";
t = ticks()
d = 0
us = per_level(t)
PRINT "dict dropped: ", us, " us per level";
