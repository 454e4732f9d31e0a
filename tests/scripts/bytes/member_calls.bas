' A BYTES variable followed by a dot and a function's name calls that
' function with the variable as its first argument, in an expression and as
' a statement, wherever the variable is found
b = bytes()
b.push_u16(4660)
b.push_u8(7)
PRINT LEN(b);
x = b.pop_u8()
PRINT x;
PRINT b.pop_u16() + 1;
b.push_s8(-1)
PRINT b.pop_s8(), " ", LEN(b);
' arguments after the reference are evaluated as in any call
DEF twice(n)
  RETURN n * 2
ENDDEF
b.push_int(twice(21))
PRINT b.pop_int();
PRINT b.TYPE() = "BYTES";
' a reference held by an instance's field or a routine's parameter
CLASS holder
  VAR buf = NIL
ENDCLASS
h = NEW(holder)
h.buf = bytes()
h.buf.push_u8(200)
PRINT h.buf.pop_u8();
DEF fill(r, n)
  FOR k = 1 TO n
    r.push_u8(k)
  NEXT
  RETURN LEN(r)
ENDDEF
PRINT fill(b, 3);
PRINT b.pop_u8(), b.pop_u8(), b.pop_u8();
' the result of a member call has nothing to index
y = b.bytes()(0)
