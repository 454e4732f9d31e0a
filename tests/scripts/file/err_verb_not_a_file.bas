PRINT READ_U8(file_info("x"));
