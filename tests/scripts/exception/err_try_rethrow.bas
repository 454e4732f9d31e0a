' a core error raised again keeps its code
DEF needs_list()
  PUSH(5, 1)
ENDDEF
TRY(CALL(needs_list))
