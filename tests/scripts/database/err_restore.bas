' RESTORE beyond the stored values fails without moving.
DATA 1, 2
RESTORE 3
