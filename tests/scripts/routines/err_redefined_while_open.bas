' A definition met again while its own scope is still open (the first never
' ended) is reported, not a crash: names it declares go to the routine.

DEF g f)
  CLASS> 0 THEN URNURN f-ENDDEF
NIF
MO;
DEF g(RME
