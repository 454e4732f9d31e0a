' a class name that can never be found is still defined once
CLASS )
ENDCLASS
CLASS )
ENDCLASS
