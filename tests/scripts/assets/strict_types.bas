' Asset fields have fixed types: an integer literal where an int belongs,
' a literal with a fraction or an exponent where a float belongs.
PRINT load_resource("int_interval.sprite"), " ", TYPE(load_resource("float_interval.sprite"));
PRINT LEN(load_resource("float_overlap.map")), " ", load_resource("float_width.quantized");
' A frame must hold an index per pixel, a root must be an object with
' members, and a file must parse.
PRINT load_resource("huge.quantized"), " ", load_resource("short_data.sprite"), " ", load_resource("no_tag.sprite");
PRINT load_resource("array_root.sprite"), " ", load_resource("empty_root.quantized"), " ", load_resource("broken.sprite");
' A map keeps the layers read before the first one that fails.
PRINT LEN(load_resource("cut.map"));
