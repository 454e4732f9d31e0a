' lengths, positions and counts are in characters, not bytes
PRINT "LEN: ", LEN("hello"), " ", LEN("héllo"), " ", LEN("日本語"), " ", LEN("😀!"), " ", LEN("");
' a byte that cannot lead a character, or a character cut short by the end
' of the text, makes the length 0
PRINT "LEN invalid: ", LEN(CHR(128) + "abc"), " ", LEN("ab" + CHR(195)), " ", LEN(CHR(255)), " ", LEN(CHR(248));
PRINT "LEFT: ", LEFT("héllo", 2), " ", LEFT("hé", 2), " ", LEFT("日本語", 1), " ", LEFT("a😀b", 2);
' MID starts at character 0
PRINT "MID: ", MID("hello", 1, 3), " ", MID("hello", 0, 1), " ", MID("hello", 4, 1), " ", MID("héllo", 1, 4), " ", MID("日本語", 2, 1);
PRINT "RIGHT: ", RIGHT("héllo", 3), " ", RIGHT("héllo", 5), " ", RIGHT("日本語", 2), " ", RIGHT("x", 1);
' ASC packs the bytes of the first character, first byte lowest; CHR
' unpacks them up to the first zero byte
PRINT "ASC: ", ASC("A"), " ", ASC("é"), " ", ASC("€uro"), " ", ASC("😀"), " ", ASC(CHR(128)), " ", ASC(CHR(195));
PRINT "CHR: ", CHR(65), CHR(43459), CHR(11305698), "|", CHR(0), "|", CHR(256), "|", CHR(65 + 66 * 256), "|", CHR(66 * 256), "|";
PRINT "round trips: ", CHR(ASC("z")) = "z", CHR(ASC("é")) = "é", CHR(ASC("€")) = "€", CHR(ASC("😀")) = "😀";
' an argument that builds a text of its own leaves the text popped before it
' intact
PRINT LEFT("ab" + "cd", LEN("x" + "y")), " ", MID("a" + "bcd", LEN("x" + "y"), LEN("p" + "q")), " ", RIGHT("ab" + "cd", LEN("x" + "y"));
