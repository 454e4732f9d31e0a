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

' The drawing functions answer through statements, so the routines that
' read the map are called as statements too and leave their answer in a
' global: cell, the map cell under a canvas point; hit, whether an 8 x 8
' box overlaps a wall or a rock.
cell = 0
hit = 0
' The round's state, set by new_round.
hx = 0
hy = 0
score = 0
awake = 0
coins = 0

DEF read_tile(x, y)
  column = FLOOR(x / TILE)
  row = FLOOR(y / TILE)
  cell = mget grove, 0, column, row
ENDDEF

DEF test_box(x, y)
  hit = 0
  FOR corner = 0 TO 3
    read_tile(x + (corner MOD 2) * 7, y + FLOOR(corner / 2) * 7)
    IF cell = WALL OR cell = ROCK THEN hit = 1
  NEXT
ENDDEF

DEF count_coins()
  coins = 0
  FOR cy = 0 TO 15
    FOR cx = 0 TO 19
      cell = mget grove, 0, cx, cy
      IF cell = COIN THEN coins = coins + 1
    NEXT
  NEXT
ENDDEF

' A new crop of coins on free grass once the last one is taken.
DEF scatter_coins()
  placed = 0
  WHILE placed < 8
    cx = FLOOR(RND(1, 19))
    cy = FLOOR(RND(1, 15))
    cell = mget grove, 0, cx, cy
    IF cell = 0 THEN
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
  test_box(hx + dx, hy)
  IF hit = 0 THEN hx = hx + dx
  test_box(hx, hy + dy)
  IF hit = 0 THEN hy = hy + dy
ENDDEF

DEF take_coin()
  cx = FLOOR((hx + 4) / TILE)
  cy = FLOOR((hy + 4) / TILE)
  cell = mget grove, 0, cx, cy
  IF cell = COIN THEN
    mset grove, 0, cx, cy, 0
    score = score + 1
    IF score > best THEN best = score
    coins = coins - 1
    IF coins = 0 THEN
      scatter_coins()
      count_coins()
    ENDIF
  ENDIF
ENDDEF

' Bats fly straight and turn back at walls and rocks.
DEF move_bat(i)
  test_box(bx(i) + bdx(i), by(i))
  IF hit THEN bdx(i) = -bdx(i)
  test_box(bx(i), by(i) + bdy(i))
  IF hit THEN bdy(i) = -bdy(i)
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
count_coins()
update_with(driver())
