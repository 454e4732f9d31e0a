' A DIRECTORY_INFO: CREATE makes one level, a missing folder is blank and
' counts as removed, and REMOVE takes the whole tree.
d = directory_info("box")
PRINT TYPE(d), " ", get_dir_name(d), " ", EXISTS(d), " ", is_blank(d), " ", REMOVE(d);
PRINT "create: ", CREATE(d), " ", CREATE(d), " ", EXISTS(d), " ", is_blank(d);
PRINT "deep: ", CREATE(directory_info("box/a/b")), " ", CREATE(directory_info("box/a")), " ", CREATE(directory_info("box/a/b"));
PRINT "not blank: ", is_blank(d);
CREATE(file_info("box/a/b/leaf.txt"))
p = PARENT(file_info("box/a/b/leaf.txt"))
PRINT "parent: ", TYPE(p), " ", get_dir_name(p), " ", get_dir_name(PARENT(p)), " ", EXISTS(p);
PRINT "remove tree: ", REMOVE(d), " ", EXISTS(d), " ", EXISTS(file_info("box/a/b/leaf.txt"));
s = directory_info("slash/")
PRINT "[", get_dir_name(s), "] ", CREATE(s), " ", EXISTS(s);
PRINT "file is no folder: ", EXISTS(directory_info("f.txt")), " ", CREATE(file_info("f.txt")), " ", EXISTS(directory_info("f.txt")), " ", EXISTS(file_info("slash"));
