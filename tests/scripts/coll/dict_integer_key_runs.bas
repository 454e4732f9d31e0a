' Integer keys in the runs that programs make (neighbours, strides of eight
' and of powers of two, runs across zero and far from it) are each
' found again, keys just past a run are not, and removing and putting restored
' a third of a run leaves the rest found; iteration shows the first keys in
' the order of insertion within their buckets, whatever the run.
DEF check(origin, stride)
  n = 600
  d = DICT()
  k = origin
  FOR i = 1 TO n
    d(k) = i
    k = k + stride
  NEXT
  found = 0
  past = 0
  k = origin
  FOR i = 1 TO n
    found = found + d(k)
    IF EXISTS(d, k + stride * n) THEN past = past + 1
    k = k + stride
  NEXT
  k = origin
  FOR i = 1 TO n
    IF i MOD 3 = 0 THEN REMOVE(d, k)
    k = k + stride
  NEXT
  kept = 0
  gone = 0
  k = origin
  FOR i = 1 TO n
    IF EXISTS(d, k) THEN
      kept = kept + d(k)
    ELSE
      gone = gone + 1
    ENDIF
    k = k + stride
  NEXT
  k = origin
  FOR i = 1 TO n
    IF i MOD 3 = 0 THEN d(k) = -i
    k = k + stride
  NEXT
  restored = 0
  k = origin
  FOR i = 1 TO n
    restored = restored + d(k)
    k = k + stride
  NEXT
  first = ""
  shown = 0
  FOR k_ IN d
    IF shown < 3 THEN first = first + " " + STR(k_)
    shown = shown + 1
  NEXT
  PRINT origin, " ", stride, ": ", found, " ", past, " ", LEN(d), " ", kept, " ", gone, " ", restored, first;
ENDDEF
check(1, 1)
check(-1, -1)
check(0, 8)
check(3, 8)
check(0, 1024)
check(-7, -65536)
check(-20, 1)
check(8000000, -3)
check(-8000000, 8192)
