' a negative address is always outside the block
POKE -1, 7
