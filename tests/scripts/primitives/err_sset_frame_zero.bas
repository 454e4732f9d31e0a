' Frames count from 1.
s = load_blank("sprite", 8, 8, 1)
sset s, 1, 0, 0, 3
sset s, 0, 0, 0, 3
