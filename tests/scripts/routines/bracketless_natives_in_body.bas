' A routine's body owns the commas of its statements wherever the call
' stands: a native called without brackets takes all its arguments in a
' routine that a PRINT item, a prefix operator or another native's list
' calls, however deep the calls nest, in a recursive activation, a lambda
' and a method too.
s = load_blank("sprite", 8, 4, 2)
q = load_blank("quantized", 4, 4)
DEF f()
  camera 0, 0
  rect 0, 0, 4, 4
  RETURN 7
ENDDEF
DEF put(x, y, v)
  sset s, 2, x, y, v
  iset q, x MOD 4, y, v
  RETURN v
ENDDEF
DEF cell(x, y)
  v = sget s, 2, x, y
  RETURN v
ENDDEF
DEF pixel(x, y)
  RETURN iget q, x, y
ENDDEF
DEF row(x, v)
  IF x < 4 THEN RETURN 0
  v = sget s, 2, x, 3
  RETURN v + row(x - 1, 0)
ENDDEF
DEF both(x, y)
  RETURN cell(x, y) * 100 + pixel(x MOD 4, y)
ENDDEF
x = f()
PRINT "x=", x;
PRINT "item ", f();
PRINT put(7, 3, 9), " ", cell(7, 3), " ", pixel(3, 3);
PRINT "[", f(); put(5, 1, 4); cell(5, 1), "]";
PRINT both(7, 3), " ", put(6, 2, both(7, 3) MOD 16), " ", both(6, 2);
PRINT -f(), " ", NOT f(), " ", -cell(7, 3);
y = NOT put(1, 1, 0)
PRINT y, " ", -both(5, 1);
sset s, 2, 4, 0, put(4, 0, 3) + 8
PRINT cell(4, 0), " ", pixel(0, 0);
PRINT "recursive ", put(6, 3, 2) + row(7, 0), " ", -row(7, 0), " ", NOT row(7, 0);
g = LAMBDA (x) (RETURN cell(x, 3) + pixel(x MOD 4, 3))
PRINT "lambda ", g(7);
CLASS board
  DEF at(x, y)
    RETURN sget s, 2, x, y
  ENDDEF
ENDCLASS
b = NEW board
PRINT "method ", b.at(7, 3), " ", b.at(4, 0);
