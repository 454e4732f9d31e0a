' Without a disk folder, paths stay as written and resolve against the
' working directory (the script's own folder here).
PRINT combine_path("a\b", "c"), " ", combine_path("", "c"), " ", combine_path("a/", "/c"), " ", combine_path("dir", "/x"), " [", combine_path("dir", ""), "]";
i = file_info("a\b\c.txt")
PRINT get_parent_path(i), " ", get_full_path(i), " ", get_file_name(i), " ", get_ext_name(i);
p = PARENT(file_info("/tmp/x/y.txt"))
PRINT get_dir_name(p), " ", get_parent_path(p), " ", get_full_path(p);
PRINT "[", get_parent_path(file_info("alone")), "] [", get_dir_name(PARENT(file_info("alone"))), "]";
PRINT get_dir_name(PARENT(directory_info("/"))), "|", get_full_path(PARENT(directory_info("/")));
PRINT ends_with(get_document_path(), "/");
f = file_info("fixture.txt")
PRINT EXISTS(f), " ", is_blank(f), " ", READ_ALL(f);
PRINT EXISTS(directory_info(".")), " ", EXISTS(directory_info("fixture.txt"));
