' get_files and get_directories: ";"-separated patterns (not trimmed), and
' recursive listings where a sub-folder's files stand at its place.
DEF names(l)
  n = LIST()
  FOR x IN l
    IF TYPE(x) = "FILE_INFO" THEN
      PUSH(n, get_file_name(x) + "." + get_ext_name(x))
    ELSE
      PUSH(n, get_dir_name(x))
    ENDIF
  NEXT
  SORT(n)
  s = ""
  FOR x IN n
    s = s + x + " "
  NEXT
  RETURN STR(LEN(l)) + ": " + s
ENDDEF
CREATE(directory_info("t"))
CREATE(directory_info("t/s"))
CREATE(directory_info("t/s/deep"))
CREATE(directory_info("t/z"))
FOR x IN LIST("t/a.png", "t/b.txt", "t/s/c.png", "t/s/deep/d.jpg", "t/z/e.PNG")
  CREATE(file_info(x))
NEXT
d = directory_info("t")
PRINT "all:         ", names(get_files(d));
PRINT "*.png:       ", names(get_files(d, "*.png"));
PRINT "*.png tree:  ", names(get_files(d, "*.png", 1));
PRINT "two kinds:   ", names(get_files(d, "*.png;*.jpg", 1));
PRINT "space:       ", names(get_files(d, "*.png; *.jpg", 1));
PRINT ";:           ", names(get_files(d, ";", 1));
PRINT "empty tree:  ", names(get_files(d, "", 1));
PRINT "?:           ", names(get_files(d, "?.???", 1));
PRINT "case:        ", names(get_files(d, "*.PNG", 1.7));
PRINT "folders:     ", names(get_directories(d));
PRINT "folder tree: ", names(get_directories(d, 1));
PRINT "missing:     ", names(get_files(directory_info("none"), "", 1)), names(get_directories(directory_info("none"), 1));
' A folder comes before the folders inside it.
l = get_directories(d, 1)
FOR i = 0 TO LEN(l) - 1
  IF get_dir_name(l(i)) = "deep" THEN PRINT "deep after s: ", get_dir_name(l(i - 1));
NEXT
