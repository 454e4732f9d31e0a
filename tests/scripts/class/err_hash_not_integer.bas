' HASH must answer an integer; the error is recorded and the key hashes as 0
CLASS hashed
  DEF HASH()
    RETURN "h"
  ENDDEF
  DEF COMPARE(o)
    RETURN 0
  ENDDEF
ENDCLASS
d = DICT()
d(NEW(hashed)) = 1
PRINT "the run goes on";
