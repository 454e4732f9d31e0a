' A root without JSON form cannot be written.
j = JSON()
PARSE(j, "1e39")
PRINT GET(j);
PRINT SERIALIZE(j);
