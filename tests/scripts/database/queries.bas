' Rows come back as lists of column values: integers keep their low 32
' bits, whole reals become integers, blobs 0 and NULL NIL; a statement
' without rows gives an empty list, and only the first of two runs.
q = CHR(39)
db = database()
PRINT TYPE(db), " ", OPEN(db, ":memory:"), " ", OPEN(db, ":memory:");
r = query(db, "SELECT 1, 2.5, 3.0, " + q + "text" + q + ", NULL, x" + q + "01" + q)
row = r(0)
PRINT LEN(r), " ", LEN(row), " ", row(0), " ", row(1), " ", row(2), " ", TYPE(row(2)), " ", row(3), " ", row(4), " ", row(5);
exec(db, "CREATE TABLE t (n INTEGER, s TEXT); INSERT INTO t VALUES (4294967297, 'a'); INSERT INTO t VALUES (-1, 'b')")
r = query(db, "SELECT n, s FROM t ORDER BY s")
a = r(0)
b = r(1)
PRINT LEN(r), " ", a(0), " ", a(1), " ", b(0), " ", b(1);
PRINT LEN(query(db, "SELECT * FROM t WHERE n = 7")), " ", LEN(query(db, "SELECT 1; SELECT 2"));
PRINT has_table(db, "t"), " ", has_table(db, "u"), " ", has_table(db, "t' OR '1'='1"), " ", has_table(db, "t" + q);
exec(db, "CREATE TABLE " + CHR(34) + "it's" + CHR(34) + " (x)")
PRINT has_table(db, "it's"), " ", has_table(db, "t");
PRINT CLOSE(db), " ", CLOSE(db), " ", OPEN(db, ":memory:"), " ", has_table(db, "t");
