' Reading past the stored values fails; what was read before stays read.
DATA 1
READ a, b
