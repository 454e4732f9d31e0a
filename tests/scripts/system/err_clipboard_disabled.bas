' reading the clipboard is refused while its switch is off; asking whether it
' holds text and setting it are not
set_clipboard_text("x")
PRINT has_clipboard_text() = 0 OR has_clipboard_text() = 1;
t = get_clipboard_text()
PRINT "not reached";
