' Calls made as statements through a dotted name, a variable holding a
' lambda and a method's own name inside its class give back every kind of
' value; nil and numbers only clear the slot, anything else lets go of its
' hold, and an instance given back may have a member called or set in turn
CLASS thing
  VAR v = 1
  DEF me_again()
    RETURN ME
  ENDDEF
ENDCLASS
CLASS giver
  VAR calls = 0
  DEF give(kind)
    calls = calls + 1
    IF kind = 1 THEN RETURN 7
    IF kind = 2 THEN RETURN 2.5
    IF kind = 3 THEN RETURN "text"
    IF kind = 4 THEN RETURN LIST(1, 2)
    IF kind = 5 THEN RETURN DICT("k", 1)
    IF kind = 6 THEN RETURN NEW thing
    IF kind = 7 THEN RETURN LAMBDA (x) (RETURN x + 1)
    IF kind = 8 THEN RETURN -7
  ENDDEF
  DEF give_all()
    FOR kind = 0 TO 8
      give(kind)
    NEXT
  ENDDEF
ENDCLASS
CLASS doubler(giver)
  DEF give(kind)
    calls = calls + 2
  ENDDEF
ENDCLASS
g = NEW giver
d = NEW doubler
pick = LAMBDA (kind) (RETURN g.give(kind))
DEF all_ways()
  FOR kind = 0 TO 8
    g.give(kind)
    pick(kind)
  NEXT
  g.give_all()
  d.give_all()
ENDDEF
FOR pass = 1 TO 20
  all_ways()
NEXT
PRINT g.calls, " ", d.calls;
' a list, a dictionary and an instance given back over and over are let go
' (the collector's own tables may take a few kilobytes once)
m = MEM
FOR pass = 1 TO 2000
  g.give(4)
  pick(5)
  g.give(6)
NEXT
after = MEM
PRINT after - m < 8000;
' the instance a statement's call gives back, its member called and set
t = NEW thing
keep = LAMBDA () (RETURN t)
keep().me_again().v = 5
keep().me_again()
t.me_again().v = t.v + 1
t.me_again()
PRINT t.v;
