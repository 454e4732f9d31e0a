' Without a window no layer shows a message box: its text goes to
' standard error, and the program goes on at once.
msgbox("hi")
msgbox("100% sure, %s and %d stay as they are")
msgbox("")
__motherboard_signature__
print "after the messages";
