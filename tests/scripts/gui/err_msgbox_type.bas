' msgbox takes a text; anything else is the interpreter's usual type error
' and shows nothing.
msgbox(42)
