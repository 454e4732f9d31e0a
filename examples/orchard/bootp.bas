' The player runs this once before the disk's program.
