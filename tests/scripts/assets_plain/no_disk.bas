' Without a disk the driver has no palette and no tile set: blank sprites
' and quantized pictures are still made, asset files are looked for under
' "content" of the working folder.
PRINT TYPE(load_blank("sprite", 4, 4, 2)), " ", TYPE(load_blank("quantized", 4, 4));
PRINT load_resource("hero.sprite");
PRINT "maps need a tile set";
m = load_blank("map", 2, 2)
