a = 1
SWAP(a, 1)
