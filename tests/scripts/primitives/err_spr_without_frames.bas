' A sprite without frames has nothing to draw.
s = load_blank("sprite", 8, 8, 0)
PRINT TYPE(s);
spr s, 0, 0
