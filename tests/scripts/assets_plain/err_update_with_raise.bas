' An error inside the routine ends the loop with that error.
DEF update(delta)
  RETURN 1 / "x"
ENDDEF
update_with(driver())
