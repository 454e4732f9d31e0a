' Every writer's bytes, read back one by one: numbers go out as their low
' byte (not their digits), texts without their zero, and the typed writers
' little-endian. Reals saturate on their way to a byte's int.
DEF dump(name)
  f = file()
  OPEN(f, name, 0)
  s = ""
  b = READ(f)
  WHILE b <> -1
    s = s + STR(b) + " "
    b = READ(f)
  WEND
  CLOSE(f)
  RETURN s
ENDDEF
DEF out(what)
  f = file()
  OPEN(f, "w.bin", 1)
  RETURN f
ENDDEF
f = out(0)
write(f, 65, 66.7, "C")
CLOSE(f)
PRINT "write 65, 66.7, C: ", dump("w.bin");
f = out(0)
write(f, 256, -1, -2.9, 1e20, -1e20)
CLOSE(f)
PRINT "write 256, -1, -2.9, 1e20, -1e20: ", dump("w.bin");
f = out(0)
write_line(f, 65)
write_line(f, 300)
write_line(f)
write_line(f, 66.9)
write_line(f, "hi")
CLOSE(f)
PRINT "write_line 65, 300, (none), 66.9, hi: ", dump("w.bin");
f = out(0)
write_u8(f, 511)
write_s8(f, -1)
write_u16(f, 4660)
write_s16(f, -2)
write_int(f, 1)
write_int(f, -2)
write_real(f, 2)
CLOSE(f)
PRINT "typed: ", dump("w.bin");
f = out(0)
write(f, "")
write(f)
b = bytes()
push_u8(b, 7)
write(f, b, "after")
CLOSE(f)
PRINT "empty text, nothing, BYTES: ", dump("w.bin");
