' A key is a number, with brackets or without.
a = key(97)
b = key 97
PRINT a, b;
c = key("a")
