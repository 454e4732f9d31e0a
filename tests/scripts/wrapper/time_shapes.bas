' ticks counts up from 0; now gives asctime's 25 characters or a formatted text
t = ticks()
PRINT t >= 0;
PRINT ticks() >= t;
PRINT LEN(now());
PRINT LEN(now("%Y-%m-%d"));
PRINT MID(now("%Y-%m-%d"), 4, 1);
' a result that does not fit in 80 bytes is an empty text
PRINT LEN(now("%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y"));
PRINT cpu_core_count > 0;
