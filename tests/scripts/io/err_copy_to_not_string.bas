COPY_TO(file_info("x"), 5)
