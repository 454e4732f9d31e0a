' The first argument must be the driver.
DEF update(delta)
  RETURN 1
ENDDEF
update_with(3)
