' A name without its extension is found with ".bas" appended.
IMPORT "greeting"
PRINT greet("you");
