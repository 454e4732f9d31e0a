' a true assertion prints nothing and the run goes on
ASSERT(1)
ASSERT("text")
ASSERT(0.5, "halves are true")
PRINT "still running";
' a false one prints its report and fails the run as a failed call
ASSERT(1 = 2, "one is not two")
PRINT "not reached";
