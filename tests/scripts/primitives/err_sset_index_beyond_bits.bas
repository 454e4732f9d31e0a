' Blank sprite frames of a 16-colour palette hold 4-bit indices.
s = load_blank("sprite", 8, 8)
sset s, 1, 0, 0, 15
sset s, 1, 0, 0, 16
