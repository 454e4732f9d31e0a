' STR has no text for a text
PRINT STR(12);
PRINT STR("12");
PRINT "not reached";
