' a lambda without captured variables cannot run inside its own body
f = LAMBDA(n) (IF n = 0 THEN RETURN 0 ELSE RETURN f(n - 1))
PRINT f(0);
PRINT f(3);
