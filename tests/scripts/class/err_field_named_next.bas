' a field named like a keyword is that keyword: NEXT in a class body
CLASS chain
  VAR next = NIL
ENDCLASS
PRINT "not reached";
