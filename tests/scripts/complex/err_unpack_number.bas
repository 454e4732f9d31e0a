' UNPACK takes a library value first
UNPACK(3, r)
