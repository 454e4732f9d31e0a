' a range too large to fill in memory fails instead of exhausting it
l = LIST(1 TO 2147483647)
PRINT LEN(l);
PRINT l(5);
