' a class name may be defined once
CLASS twice
ENDCLASS
CLASS twice
ENDCLASS
