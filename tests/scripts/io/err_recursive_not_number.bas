PRINT get_files(directory_info("x"), "*", "yes");
