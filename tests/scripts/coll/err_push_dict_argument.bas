' A variable holding anything but a list is refused as the list to push to.
d = DICT()
PUSH(d, 1)
