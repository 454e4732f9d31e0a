' Under a unary minus the argument pop leaves the comma after the list where
' it is, so the bracket is not closed where the list's own argument ends.
l = LIST()
PRINT -LEN(PUSH(l, 7));
