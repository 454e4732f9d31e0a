' a real is truncated to its whole part
raise(2.75)
