' Glyph cells are 1 to 8 pixels a side.
q = load_blank("quantized", 64, 8)
font q, 8, 8
font
font q, 9
