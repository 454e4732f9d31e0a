' the boot program sets the call depth; a negative depth means no limit
DEF down(n)
  IF n = 0 THEN RETURN 0
  RETURN down(n - 1)
ENDDEF
PRINT down(10);
set_call_stack_threshold(-5)
PRINT down(10);
set_call_stack_threshold(4)
PRINT down(10);
