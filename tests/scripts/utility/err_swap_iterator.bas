' an iterator lives in its variable only, so SWAP refuses it and leaves both
' variables as they were
l = LIST(1, 2)
it = ITERATOR(l)
x = 5
SWAP(x, it)
