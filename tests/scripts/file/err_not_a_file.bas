' The writers, read_line and the verbs take FILE values only.
write_u8(5, 1)
