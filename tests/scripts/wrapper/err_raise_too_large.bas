' 201 + k must stay a 32-bit result code
raise(2147483600)
