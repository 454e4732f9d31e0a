neural()
