sys(42)
