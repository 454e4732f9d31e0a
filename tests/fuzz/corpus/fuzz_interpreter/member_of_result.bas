' members of what a call returns: fields, elements, methods in a chain
CLASS node
  VAR value = 0
  VAR items = LIST(1, 2, 3)
  VAR link = NIL
  DEF self()
    RETURN ME
  ENDDEF
  DEF following()
    RETURN link
  ENDDEF
  DEF double()
    RETURN value * 2
  ENDDEF
  DEF bump(by)
    value = value + by
    RETURN ME
  ENDDEF
ENDCLASS
a = NEW(node)
b = NEW(node)
a.value = 3
b.value = 20
a.link = b
DEF first()
  RETURN a
ENDDEF
' read through a routine's result and a method's result
PRINT first().value, " ", a.self().value, " ", first().following().value;
PRINT a.self().double() + first().items(2), " ", a.following().items(0);
' ME in a method is the instance it was called on
PRINT a.self() IS node, " ", b.self().value;
' a chain of calls as a statement, then assignments through results
a.bump(1).bump(2)
PRINT a.value;
first().value = 40
first().following().value = 50
a.self().items(1) = 9
PRINT a.value, " ", b.value, " ", a.items(1);
' the instance a call made lives as long as the statement needs it
DEF fresh()
  RETURN NEW(node)
ENDDEF
PRINT fresh().bump(5).double();
fresh().value = 1
PRINT first().value;
' what methods change is the instance's; the class and new instances keep their own
later = NEW(node)
PRINT node.value, " ", later.value;
