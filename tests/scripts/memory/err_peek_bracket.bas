' with brackets and no object, PEEK still reads the block
x = PEEK(5)
