PRINT get_files(file_info("x"));
