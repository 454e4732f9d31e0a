' Names with spaces, quotes and non-ASCII characters are names like any
' other.
FOR x IN LIST("with space.txt", "it's " + CHR(34) + "quoted" + CHR(34) + ".txt", "été.txt", "日本.txt", ".hidden")
  i = file_info(x)
  f = file()
  PRINT x, ": ", CREATE(i), " ", EXISTS(i), " [", get_file_name(i), "] [", get_ext_name(i), "] ", OPEN(f, x, 0), " ", CLOSE(f);
NEXT
d = directory_info("")
PRINT LEN(get_files(d)), " ", LEN(get_files(d, "??.txt")), " ", LEN(get_files(d, "*t?.txt")), " ", LEN(get_files(d, "*" + CHR(34) + "*"));
FOR x IN get_files(d)
  r = REMOVE(x)
NEXT
PRINT LEN(get_files(d)), " ", is_blank(d);
