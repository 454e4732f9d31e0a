' Orchard: move the basket with the pad's left and right (A and D on the
' keyboard) and catch the falling apples. The third apple lost ends the
' round; then button A (J on the keyboard) plays again, and without it the
' program ends five seconds later. The best score is kept between runs.
PERSIST best

orchard = load_resource("orchard.map")
basket = load_resource("basket.sprite")
apple = load_resource("apple.sprite")
white = rgba(255, 255, 255, 255)
yellow = rgba(255, 236, 120, 255)

' Where the apples fall, one after another, round and round.
drops = LIST(76, 20, 132, 48, 104, 64, 140, 8)
' The basket stands on the grass.
BASKET_Y = 104

bx = 72
ax = 0
ay = 0
drop = 0
score = 0
lost = 0
over = 0

DEF next_apple()
  ax = drops(drop MOD LEN(drops))
  ay = 16
  drop = drop + 1
ENDDEF

DEF new_round()
  score = 0
  lost = 0
  over = 0
  drop = 0
  next_apple()
ENDDEF

' The apple falls faster with each catch. At the basket's rim it is caught
' when it lies over the basket, else it is lost.
DEF fall()
  ay = ay + 2 + score / 4
  IF ay < BASKET_Y - 8 THEN RETURN
  IF ABS(ax + 4 - (bx + 8)) < 10 THEN
    score = score + 1
    IF score > best THEN best = score
    PRINT "Caught: ", score;
  ELSE
    lost = lost + 1
    PRINT "Lost: ", lost;
  ENDIF
  next_apple()
ENDDEF

DEF move_and_fall()
  IF btn(0) AND bx > 0 THEN bx = bx - 3
  IF btn(1) AND bx < 144 THEN bx = bx + 3
  fall()
  IF lost = 3 THEN
    over = 0.001
    PRINT "Game over: ", score, " caught, best ", best;
  ENDIF
ENDDEF

DEF draw_orchard()
  cls
  map orchard, 0, 0
  spr basket, bx, BASKET_Y
  IF over = 0 THEN spr apple, ax, ay
  text 2, 2, "SCORE " + STR(score), white
  text 104, 2, "BEST " + STR(best), yellow
  IF over THEN
    text 44, 52, "GAME OVER", white
    text 20, 64, "J TO PLAY AGAIN", yellow
  ENDIF
ENDDEF

' Called once a frame with the seconds since the last one; any answer but
' 0 ends the loop, and with it the program.
DEF update(delta)
  IF over = 0 THEN
    move_and_fall()
  ELSE
    over = over + delta
    IF btn(4) THEN new_round()
    IF over > 5 THEN RETURN 1
  ENDIF
  draw_orchard()
  RETURN 0
ENDDEF

new_round()
update_with(driver())
