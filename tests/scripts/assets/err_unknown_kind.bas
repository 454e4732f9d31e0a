' load_blank knows sprites, maps and quantized pictures only.
x = load_blank("palette", 4, 4)
