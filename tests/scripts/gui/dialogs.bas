' Without a window no one answers a file dialog: each returns nil, as a
' dialog the user cancelled does.
print open_file_dialog();
print open_file_dialog("png,jpg;txt");
print open_file_dialog("png", 1);
print save_file_dialog("txt");
print save_file_dialog();
print pick_directory_dialog("/tmp");
print pick_directory_dialog();
' Fonts are asked for by the boot program; with no window they go nowhere.
use_font("fonts/none.ttf", 18, 0, 2)
use_font(nil, 18, 0)
seal_font()
print "done";
