' A ZIP value that never opened an archive packs and unpacks nothing.
z = zip()
PRINT TYPE(z), " ", LEN(z);
b = bytes()
push_u8(b, 1)
PRINT PACK(z, "a.txt", b), " ", UNPACK(z, "a.txt", b), " ", LEN(b);
PRINT CLOSE(z), " ", unpack_all(z, "out");
PRINT OPEN(z, "no_such_archive.zip", 0), " ", UNPACK(z, "a.txt", b);
