' set_output_visible takes an optional integer
set_output_visible()
set_output_visible(0)
set_output_visible(5)
show_console()
PRINT "done";
