' 30,000,000 passes of s = (s + i * 3) MOD 1000003. Script integers turn
' into 32-bit reals once they pass 2^24, so the counter runs 30 times to
' 1,000,000 rather than once to 30,000,000: every value stays an exact
' integer and all three interpreters compute the same thing.
size = 1000000
s = 0
FOR r = 1 TO 30
  FOR i = 1 TO size
    s = (s + i * 3) MOD 1000003
  NEXT
NEXT
PRINT s;
