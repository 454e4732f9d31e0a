' FIND on plain texts counts code points; an empty part is never found.
PRINT FIND("hello", "l"), " ", FIND("hello", "l", 3), " ", FIND("hello", ""), " ", FIND("abc", "c", 3);
PRINT FIND("héllo", "l"), " ", FIND("hello", "h", -5), " ", FIND("hello", "lo", 1), " ", FIND("hello", "hellos");
