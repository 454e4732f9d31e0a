' Without a routine named UPDATE there is nothing to call.
PRINT "before";
update_with(driver())
