' a class holding itself and its base are both garbage at the end; the base
' is swept first and the class must not reach back into it
CLASS a
ENDCLASS
CLASS b(a)
  f = b)
ENDCLASS
