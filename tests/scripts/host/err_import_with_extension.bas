' A name that already ends in ".bas", in any case, is not tried again with
' ".bas" appended, though "twice.BAS.bas" is here.
IMPORT "twice.BAS"
PRINT "not reached";
