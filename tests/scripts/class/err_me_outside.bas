' ME names an instance only inside a class
PRINT ME;
