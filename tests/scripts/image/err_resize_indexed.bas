' An indexed picture cannot be resampled.
f = image()
LOAD(f, "three_by_two.frame")
RESIZE(f, 2, 2)
