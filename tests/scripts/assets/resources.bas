' Each kind of asset file loads as its resource: a SPRITE, a LIST of MAP
' layers, a QUANTIZED picture, a MIDI tune baked to samples (its type has
' no registered name, so TYPE answers REF). The ending is compared without
' case.
s = load_resource("hero.sprite")
PRINT TYPE(s), " ", TYPE(load_resource("upper.SPRITE")), " ", TYPE(load_resource("none.sprite"));
m = load_resource("level.map")
PRINT TYPE(m), " ", LEN(m), " ", TYPE(m(0)), " ", TYPE(m(1));
PRINT TYPE(load_resource("picture.quantized"));
' The index picks the palette (or, for maps, the tile set) the resource
' is drawn with; the under-content flag 0 takes the path as written, here
' from the working folder, where there is no such file.
PRINT TYPE(load_resource("hero.sprite", 3)), " ", TYPE(load_resource("content/hero.sprite", 0, 0));
PRINT TYPE(load_resource("tune.mid"));
' What cannot be read is nil: a missing file of each kind.
PRINT load_resource("missing.sprite"), " ", load_resource("missing.quantized"), " ", LEN(load_resource("missing.map"));
PRINT load_resource("missing.mid");
PRINT TYPEOF(driver()), " ", VALID(driver());
