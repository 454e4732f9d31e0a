PRINT regex("abc", "a(");
