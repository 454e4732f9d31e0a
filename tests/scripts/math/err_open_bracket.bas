' every function but pi is called with brackets
m = IDENTITY
