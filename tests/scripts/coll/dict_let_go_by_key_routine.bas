' A key's HASH or COMPARE method that lets go of the dictionary being
' searched: the search holds the dictionary until it ends, so a store into
' one that another variable still holds goes in, and a store into one that
' nobody holds any more fails as a change during the search would, instead
' of reading the freed dictionary.
d = DICT()
CLASS hashed
  VAR n = 0
  DEF HASH()
    IF n = 1 THEN d = NIL
    RETURN 1
  ENDDEF
  DEF COMPARE(other)
    IF other.n = 2 THEN d = NIL
    RETURN n - other.n
  ENDDEF
ENDCLASS
first = NEW(hashed)
second = NEW(hashed)
second.n = 2
lone = NEW(hashed)
lone.n = 1
kept = d
d(first) = "first"
d(second) = "second"
PRINT TYPE(d), " ", LEN(kept), " ", kept(second);
d = DICT()
d(lone) = "lone"
PRINT "never";
