' unbounded recursion through methods stops at the call-depth limit
CLASS deep
  DEF down(n)
    RETURN down(n + 1)
  ENDDEF
ENDCLASS
d = NEW(deep)
PRINT d.down(0);
