PRINT (1 + 2) * 3;
PRINT 2 * 3 ^ 2;
' operators of one level group from the left, ^ included
PRINT 2 ^ 3 ^ 2;
PRINT 20 / 2 / 5;
PRINT 2 - 3 + 4;
PRINT 8 MOD 3 MOD 2;
' MOD binds looser than * and /, tighter than + and -
PRINT 7 MOD 4 * 2;
PRINT 2 * 7 MOD 4;
PRINT 1 + 7 MOD 4;
PRINT 10 - 2 * 3 ^ 2 / 3 MOD 4;
' unary minus and NOT take one operand before any binary operator applies
PRINT -3 ^ 2;
PRINT -2 ^ 3;
PRINT -(3 ^ 2);
PRINT -(1 + 2) * 2;
PRINT 2 ^ -2;
PRINT 2 * -3;
PRINT 3 - -2;
PRINT NOT 2 = 3;
PRINT NOT (2 = 3);
' comparisons sit below arithmetic; AND and OR share the loosest level
PRINT 1 + 2 = 3;
PRINT 1 < 2 AND 3 > 2;
PRINT 1 OR 0 AND 0;
PRINT 1 OR (0 AND 0);
' nested brackets and prefix operators
PRINT ((((((((((((((((((((1 + 1))))))))))))))))))));
PRINT -(-(-(-(-(-(-(-(-(-(1))))))))));
PRINT - - 3, " ", NOT NOT 5;
