' The disk's palette holds sixteen colours.
c = pget 15
PRINT c = rgba(240, 15, 120, 255);
c = pget 16
