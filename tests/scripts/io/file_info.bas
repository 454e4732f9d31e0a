' A FILE_INFO names a path without asking the file system; EXISTS, CREATE,
' READ_ALL, COPY_TO and REMOVE act on what it names.
i = file_info("notes.txt")
PRINT TYPE(i), " ", get_file_name(i), " ", get_ext_name(i), " ", EXISTS(i), " ", is_blank(i);
PRINT "create: ", CREATE(i), " ", EXISTS(i), " ", is_blank(i), " [", READ_ALL(i), "]";
f = file()
OPEN(f, "notes.txt", 1)
write(f, "ab", 0, "cd")
CLOSE(f)
PRINT "again: ", CREATE(i), " ", is_blank(i), " [", READ_ALL(i), "] ", LEN(READ_ALL(i));
COPY_TO(i, "missing/copy.txt")
PRINT "copy to a missing folder is silent";
COPY_TO(i, get_parent_path(i) + "copy.txt")
c = file_info("copy.txt")
PRINT "copy: ", EXISTS(c), " ", LEN(READ_ALL(c));
PRINT "is_blank keeps content: ", is_blank(c), " ", LEN(READ_ALL(c));
PRINT "remove: ", REMOVE(i), " ", EXISTS(i), " ", REMOVE(i), " ", REMOVE(c), " ", is_blank(c);
PRINT "missing parent: ", CREATE(file_info("no/such/x.txt"));
j = file_info("notes.txt")
PRINT "two values, one path: ", i = j, " ", i = i;
FOR k = 1 TO 100
  t = TYPE(i)
NEXT
PRINT t;
