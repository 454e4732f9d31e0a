r = unpack_all(bytes(), "out")
