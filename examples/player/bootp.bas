' The player's boot program: it runs once before the disk's program. The
' GUI keeps ImGui's built-in font.
