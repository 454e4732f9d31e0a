' Affix tests ignore case unless told not to; like matches whole texts by
' code points, ? being exactly one character.
PRINT starts_with("ABC", "ab"), starts_with("ABC", "ab", 0), starts_with("abc", ""), starts_with("ab", "abc");
PRINT ends_with("file.BAS", ".bas"), ends_with("file.BAS", ".bas", 0), ends_with("a", "ab");
PRINT like("abc", "a*"), like("abc", "a?c"), like("", "*"), like("", ""), like("aaab", "*a?b");
PRINT like("ac", "a?c"), like("abc", "A*"), like("abc", ""), like("", "?"), like("abcd", "a*c");
PRINT like("héllo", "h?llo"), like("héllo", "h??llo"), like("a*b", "a*b"), like("mississippi", "*ss*ss*pi");
