' A run that loads no shared objects has the two built-in plugins, in the
' order they are registered.
l = LOADED_PLUGINS
PRINT TYPE(l), " ", LEN(l);
FOR i = 0 TO LEN(l) - 1
    PRINT l(i);
NEXT
