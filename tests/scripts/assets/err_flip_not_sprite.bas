' Flips need a sprite.
flip_x(load_blank("quantized", 4, 4), 1)
