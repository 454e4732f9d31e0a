shader("effects", 330)
