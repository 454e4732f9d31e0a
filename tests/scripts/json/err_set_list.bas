' SET takes a dictionary only; the root stays as it was.
j = JSON()
PARSE(j, "[1]")
SET(j, LIST(2))
