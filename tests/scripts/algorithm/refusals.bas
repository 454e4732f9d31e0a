' Every refusal of the algorithm library, one case a line: the call, then
' the message of its failure
IMPORT "show.inc"
p = pather(0, 0, 9, 9)
r = raycaster()
w = walker()
refused("pather one cell wide", LAMBDA () (RETURN pather(0, 0, 0, 10)))
refused("pather 65536 wide", LAMBDA () (RETURN pather(-32768, 0, 32767, 5)))
refused("pather corner beyond 32767", LAMBDA () (RETURN pather(0, 0, 40000, 5)))
refused("pather corner below -32768", LAMBDA () (RETURN pather(0, -40000, 1, 1)))
refused("pather corner a text", LAMBDA () (RETURN pather(0, "a", 1, 1)))
PRINT "pather 65535 wide: ", TYPE(pather(-32767, 0, 32767, 5));
refused("set_object_size on a RAYCASTER", LAMBDA () (RETURN set_object_size(r, 8)))
refused("set_mask on a PATHER", LAMBDA () (RETURN set_mask(p)))
refused("set_tile_size on a number", LAMBDA () (RETURN set_tile_size(5, 8)))
refused("set_offset on a PATHER", LAMBDA () (RETURN set_offset(p, 1, 1)))
refused("set_diagonal_cost on a WALKER", LAMBDA () (RETURN set_diagonal_cost(w, 2)))
refused("set_mask with a text", LAMBDA () (RETURN set_mask(r, "a")))
refused("FIND with a number for a routine", LAMBDA () (RETURN FIND(p, 0, 0, 3, 3, 5)))
refused("FIND with a text coordinate", LAMBDA () (RETURN FIND(p, 0, "a", 3, 3)))
refused("FIND with three coordinates", LAMBDA () (RETURN FIND(p, 0, 0, 3)))
refused("CAST with a list for a routine", LAMBDA () (RETURN CAST(r, 0, 0, 3, 3, LIST())))
refused("CAST on a WALKER", LAMBDA () (RETURN CAST(w, 0, 0, 3, 3)))
refused("SOLVE with a text for a routine", LAMBDA () (RETURN SOLVE(w, 0, 0, 1, 0, "a")))
refused("SOLVE with a text number", LAMBDA () (RETURN SOLVE(w, 0, 0, "a", 0)))
refused("noise", LAMBDA () (RETURN noise(1, "two")))
' the cost grid of the widest pather would not fit one block: SET fails
' before anything is allocated
wide = pather(-32767, -32767, 32767, 32767)
refused("SET on a 65535 x 65535 pather", LAMBDA () (RETURN SET(wide, 0, 0, 2)))
' a cost routine may not run FIND on, or CLEAR, the pather that calls it
' (the failures are reported in full by err_find_reentry and
' err_clear_in_search); the pather searches afresh afterwards, and another
' pather serves a cost routine (a kept path answers without asking the
' routine, hence CLEAR before the second case)
DEF again(x, y)
  RETURN LEN(FIND(p, 0, 0, 1, 1))
ENDDEF
DEF refusal(m)
  PRINT "refused";
ENDDEF
PRINT "FIND from its own cost routine: "
outcome = TRY(LAMBDA () (RETURN FIND(p, 0, 0, 2, 0, CALL(again))), CALL(refusal))
show("the same pather afterwards", FIND(p, 0, 0, 2, 0))
CLEAR(p)
PRINT "CLEAR from its own cost routine: "
outcome = TRY(LAMBDA () (RETURN FIND(p, 0, 0, 2, 0, LAMBDA (x, y) (RETURN CLEAR(p)))), CALL(refusal))
show("the same pather afterwards", FIND(p, 0, 0, 2, 0))
other = pather(0, 0, 3, 3)
DEF elsewhere(x, y)
  RETURN LEN(FIND(other, 0, 0, 3, 3)) - 3
ENDDEF
q = pather(0, 0, 9, 9)
show("another pather's FIND from a cost routine", FIND(q, 0, 0, 2, 0, CALL(elsewhere)))
PRINT "TYPE: ", TYPE(p), " ", TYPE(r), " ", TYPE(w);
