' A database that is not open cannot be asked anything.
db = database()
PRINT has_table(db, "t");
