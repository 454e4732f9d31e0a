' with the switch off sys refuses the command and runs nothing; an empty
' command is never refused
sys("")
PRINT "empty is fine";
sys("echo should not run")
PRINT "not reached";
