' raise without an argument is extended error 0
raise()
