' The host's own functions: its version, and the file the boot ran, which
' is none here since nothing booted.
PRINT VERSION;
PRINT LEN(VERSION);
PRINT "[", CURRENT_FILE, "]";
