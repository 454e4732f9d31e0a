' no text function pads or clips: asking for more characters than there are
' fails
PRINT LEFT("hé", 2);
PRINT LEFT("hé", 3);
PRINT "not reached";
