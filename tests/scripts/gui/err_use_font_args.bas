' use_font needs a size and the ranges.
use_font("fonts/font.ttf", 18)
