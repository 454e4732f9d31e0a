' Every element of a layer list must be a map layer.
m = load_blank("map", 4, 4, 2)
map m, 0, 0
map LIST(m(0), load_blank("quantized", 4, 4)), 0, 0
