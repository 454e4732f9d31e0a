' the arguments are taken whatever they are, and the call fails
messenger(1, LIST(2), "three")
