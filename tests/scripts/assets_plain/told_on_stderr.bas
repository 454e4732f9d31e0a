' What load_resource cannot use is told on standard error with the place it
' looked in: a file that is not there (the answer is nil, as for one that
' does not parse), and a map while no tile set is loaded (the error raised
' says only "Invalid data").
PRINT load_resource("missing.sprite"), " ", load_resource("missing.quantized"), " ", load_resource("sub/missing.mid", 0, 0);
PRINT TYPE(load_resource("unknown.map", 0, 0));
