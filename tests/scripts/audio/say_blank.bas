' Text that is empty or only white space says nothing and gives no value;
' speech answers its length in seconds and plays without waiting.
say ""
say "  "
d = say "HELLO WORLD"
PRINT d > 0.55 AND d < 2.5;
