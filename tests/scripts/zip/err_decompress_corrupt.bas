' Bytes that are no zlib stream are refused.
b = bytes()
push_int(b, 123456)
d = decompress(b)
