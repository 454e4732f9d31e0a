' no library answers SOLVE for plain arguments
x = SOLVE(1)
