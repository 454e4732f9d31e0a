' A statement keyword where a value should stand is a syntax error.
top:
n = 1
p = GOTO top
