' a whole-line comment
PRINT "one"; ' a trailing comment: PRINT "no";
REM a REM line: PRINT "no";
PRINT "two"; REM a trailing REM
rem a lower-case rem
'[ a block comment
PRINT "no";
it's still a comment ] until here ']
PRINT "three";
x = 4 '[ inline block ']  PRINT "x = ", x;
'[']PRINT "five";
PRINT "REM and ' inside a string";
PRINT "six"; '[ a block comment closed on its own line ']
5
' the statement above starts with a value; rows count through every comment