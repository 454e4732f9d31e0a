' get_file_name and get_ext_name take a FILE_INFO, get_dir_name a
' DIRECTORY_INFO.
PRINT get_file_name(directory_info("x"));
