' A statement that fails is reported as query reports one.
db = database()
OPEN(db, ":memory:")
exec(db, "CREATE TABLE t (x)")
exec(db, "INSERT INTO nowhere VALUES (1)")
