' os is written without brackets
PRINT os;
PRINT os + "!";
