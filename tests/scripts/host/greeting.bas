' Imported by import_appends_bas.bas; defines, prints nothing.
DEF greet(who)
    RETURN "hello, " + who
ENDDEF
