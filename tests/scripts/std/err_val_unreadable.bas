' trailing characters make a text unreadable; VAL records nothing itself and
' the evaluator reports the calculation
PRINT VAL("12");
PRINT VAL("12abc");
PRINT "not reached";
