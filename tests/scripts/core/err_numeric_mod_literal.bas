' MOD by zero with a literal on its left, on a pass that replays the first.
FOR d = 1 TO 0 STEP -1
  PRINT 2 * (9 MOD d) + 1;
NEXT
