PRINT get_directories(5);
