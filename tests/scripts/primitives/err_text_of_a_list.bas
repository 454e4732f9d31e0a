' text prints texts, numbers and NIL only.
text 0, 0, "fine"
text 0, 0, LIST(1, 2)
