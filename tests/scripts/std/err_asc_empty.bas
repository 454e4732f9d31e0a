' an empty text has no first character
PRINT ASC(" ");
PRINT ASC("");
PRINT "not reached";
