' the application folder ends in a slash, the working folder does not
app = get_app_directory()
cur = get_current_directory()
PRINT RIGHT(app, 1) = "/", " ", RIGHT(cur, 1) = "/", " ", LEFT(cur, 1) = "/";
' changing into a folder and back; a folder that does not exist changes
' nothing and reports nothing
set_current_directory("..")
up = get_current_directory()
PRINT LEN(up) < LEN(cur), " ", LEFT(cur, LEN(up)) = up;
set_current_directory(cur)
set_current_directory("no such folder here")
PRINT get_current_directory() = cur;
