' memcmp, memcpy, memset and memtest are reserved names
memcpy(1, 2, 3)
