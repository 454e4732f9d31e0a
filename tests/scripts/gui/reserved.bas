' The names kept for a script GUI refuse every call with "Reserved", taking
' all their arguments, so the program can go on after catching it.
DEF a_label()
  label(1, 2, 3)
ENDDEF
DEF a_button()
  button("b", 1)
ENDDEF
DEF a_menu()
  menu()
ENDDEF
DEF a_menu_item()
  menu_item("m", "n")
ENDDEF
DEF catch(m)
  PRINT "caught: ", m;
ENDDEF
TRY(CALL(a_label), CALL(catch))
TRY(CALL(a_button), CALL(catch))
TRY(CALL(a_menu), CALL(catch))
TRY(CALL(a_menu_item), CALL(catch))
PRINT "goes on";
label(1, 2, 3)
PRINT "not reached";
