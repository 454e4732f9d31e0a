' POKE needs an address and a value
POKE 1
