PRINT query(LIST(), "SELECT 1");
