PRINT "start";
msg$ = "this string is never closed
PRINT msg$;
