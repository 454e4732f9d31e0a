' a name that is no class
r = REFLECT("nothing")
