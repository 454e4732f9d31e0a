c = compress("text")
