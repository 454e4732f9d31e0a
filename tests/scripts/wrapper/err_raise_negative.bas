' a negative number could only make an internal result code
raise(-5)
