' Coin Grove: walk the hero over the grove with the gamepad (W A S D on the
' keyboard by default), pick up the coins and keep away from the two bats.
' The bats wake at the hero's first step; a bat's touch ends the round.
' The best score is kept between runs.
PERSIST best

TILE = 8
WALL = 2
COIN = 3
ROCK = 4
SPEED = 1.5
BAT_SPEED = 1

grove = load_resource("grove.map")
hero = load_resource("hero.sprite")
bat0 = load_resource("bat.sprite")
bat1 = load_resource("bat.sprite")
white = rgba(255, 255, 255, 255)
gold = rgba(254, 231, 97, 255)
red = rgba(228, 59, 68, 255)

DIM bx(2)
DIM by(2)
DIM bdx(2)
DIM bdy(2)

' The map cell under a canvas point.
DEF cell(x, y)
  RETURN mget(grove, 0, FLOOR(x / TILE), FLOOR(y / TILE))
ENDDEF

' True when an 8 x 8 box at x, y overlaps a wall or a rock.
DEF blocked(x, y)
  FOR corner = 0 TO 3
    t = cell(x + (corner MOD 2) * 7, y + FLOOR(corner / 2) * 7)
    IF t = WALL OR t = ROCK THEN RETURN 1
  NEXT
  RETURN 0
ENDDEF

DEF count_coins()
  n = 0
  FOR cy = 0 TO 15
    FOR cx = 0 TO 19
      IF mget(grove, 0, cx, cy) = COIN THEN n = n + 1
    NEXT
  NEXT
  RETURN n
ENDDEF

' A new crop of coins on free grass once the last one is taken.
DEF scatter_coins()
  placed = 0
  WHILE placed < 8
    cx = FLOOR(RND(1, 19))
    cy = FLOOR(RND(1, 15))
    IF mget(grove, 0, cx, cy) = 0 THEN
      mset grove, 0, cx, cy, COIN
      placed = placed + 1
    ENDIF
  WEND
ENDDEF

DEF new_round()
  hx = 76
  hy = 60
  score = 0
  awake = 0
  bx(0) = 16 : by(0) = 104 : bdx(0) = BAT_SPEED : bdy(0) = -BAT_SPEED
  bx(1) = 136 : by(1) = 16 : bdx(1) = -BAT_SPEED : bdy(1) = BAT_SPEED
ENDDEF

' The hero moves along each axis on its own, so it slides along walls.
DEF move_hero()
  dx = 0
  dy = 0
  IF btn(0) THEN dx = -SPEED
  IF btn(1) THEN dx = SPEED
  IF btn(2) THEN dy = -SPEED
  IF btn(3) THEN dy = SPEED
  IF dx <> 0 OR dy <> 0 THEN awake = 1
  IF NOT blocked(hx + dx, hy) THEN hx = hx + dx
  IF NOT blocked(hx, hy + dy) THEN hy = hy + dy
ENDDEF

DEF take_coin()
  cx = FLOOR((hx + 4) / TILE)
  cy = FLOOR((hy + 4) / TILE)
  IF mget(grove, 0, cx, cy) <> COIN THEN RETURN 0
  mset grove, 0, cx, cy, 0
  score = score + 1
  IF score > best THEN best = score
  coins = coins - 1
  IF coins = 0 THEN
    scatter_coins()
    coins = count_coins()
  ENDIF
ENDDEF

' Bats fly straight and turn back at walls and rocks.
DEF move_bat(i)
  IF blocked(bx(i) + bdx(i), by(i)) THEN bdx(i) = -bdx(i)
  IF blocked(bx(i), by(i) + bdy(i)) THEN bdy(i) = -bdy(i)
  bx(i) = bx(i) + bdx(i)
  by(i) = by(i) + bdy(i)
  IF ABS(bx(i) - hx) < 6 AND ABS(by(i) - hy) < 6 THEN new_round()
ENDDEF

DEF update(delta)
  move_hero()
  take_coin()
  IF awake THEN
    move_bat(0)
    move_bat(1)
  ENDIF
  cls
  map grove, 0, 0
  spr hero, hx, hy
  spr bat0, bx(0), by(0)
  spr bat1, bx(1), by(1)
  text 2, 0, "SCORE " + STR(score), white
  text 104, 0, "BEST " + STR(best), gold
  IF NOT awake THEN text 36, 120, "W A S D TO MOVE", red
  RETURN 0
ENDDEF

new_round()
coins = count_coins()
update_with(driver())
