db = database()
OPEN(db, ":memory:")
r = query(db, "SELEKT 1")
