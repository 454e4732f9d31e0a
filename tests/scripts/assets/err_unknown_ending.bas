' A path ending in no known asset kind is "Invalid data".
PRINT "before";
x = load_resource("picture.png")
