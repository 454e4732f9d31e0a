IF a$ = 0X1F THEN PRINT "hi" ' c
'[ x
'] y