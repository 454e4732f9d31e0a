' Arithmetic, comparison and logic over numbers, each worked three times so
' that the later passes replay what the first pass worked out. Integers past
' 2^24 compare through their 32-bit real forms; only <> compares them exactly.
big = 16777217
near = 16777216
top = 2147483647
h = 0.5
FOR pass = 1 TO 3
  PRINT big = near, " ", big <> near, " ", big < near + 1, " ", big >= near;
  PRINT top + 1, " ", top * 2, " ", 0 - top - 2, " ", 7 MOD -3, " ", -7 MOD 3, " ", h * 4 MOD 3;
  PRINT 3 / 2, " ", 6 / 3, " ", h + h, " ", 2 ^ 10, " ", h ^ 2, " ", 1 AND h, " ", 0 OR 0, " ", h AND 0;
  PRINT (big + 1) - (near - 1) * 2 + pass MOD 2;
NEXT
' MOD by zero on a value the expression made: the error is the scan's.
FOR d = 1 TO 0 STEP -1
  PRINT (pass + 1) MOD d;
NEXT
