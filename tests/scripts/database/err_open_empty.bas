db = database()
OPEN(db, "")
