' A reference that is no BYTES is no source to load from.
i = image()
LOAD(i, image())
