' Positions are code points: the match's start, then each group's start,
' the text's length for a group that took no part.
r = regex("abc123", "[0-9]+")
PRINT LEN(r), " ", r(0);
r = regex("ab", "(x)?b")
PRINT LEN(r), " ", r(0), " ", r(1);
PRINT regex("abc", "z");
r = regex("héllo wörld", "w(ö)(r)")
PRINT r(0), " ", r(1), " ", r(2);
r = regex("ABab", "a|ab")
PRINT LEN(r), " ", r(0);
r = regex("xaa", "(a)\1")
PRINT r(0), " ", r(1);
r = regex("", "")
PRINT LEN(r), " ", r(0);
