' Every kind of drawing the plugin offers, on the sample game's palette
' and tiles, drawn again each script frame.
white = rgba(255, 255, 255, 255)
red = rgba(230, 30, 30, 255)
green = rgba(40, 200, 60, 255)
m = load_blank("map", 4, 2)
FOR x = 0 TO 3
  mset m, 0, x, 0, x + 1
  mset m, 0, x, 1, 12 - x
NEXT
s = load_blank("sprite", 8, 8)
q = load_blank("quantized", 4, 4)
FOR y = 0 TO 7
  FOR x = 0 TO 7
    sset s, 1, x, y, (x + y) MOD 15 + 1
  NEXT
NEXT
FOR y = 0 TO 3
  FOR x = 0 TO 3
    iset q, x, y, (x * 4 + y) MOD 15 + 1
  NEXT
NEXT
hero = load_resource("hero.sprite")

DEF update(delta)
  cls
  map m, 0, 112
  spr s, 40, 120
  sspr s, 0, 0, 4, 4, 52, 104, 8, 8
  img q, 66, 108
  simg q, 0, 0, 2, 4, 74, 104, 4, 8, 0, 0, 1
  spr hero, 140, 100
  col rgba(250, 220, 40, 255)
  plot 2, 2
  line 4, 2, 30, 10
  line 4, 12, 30, 20, 3, green
  circ 44, 12, 8
  circfill 64, 12, 8, red
  ellipse 88, 12, 10, 6, white
  ellipsefill 112, 12, 10, 6
  arc 136, 12, 8, 0, 3.14159, 0, white
  arcfill 150, 12, 8, 3.14159, 4.71239, 1, white
  rect 2, 26, 22, 40
  rectfill 26, 26, 46, 40, rgba(50, 80, 240, 255)
  tri 50, 40, 60, 26, 70, 40
  trifill 74, 40, 84, 26, 94, 40, white
  quad 98, 26, 118, 28, 116, 40, 100, 38
  quadfill 122, 26, 142, 28, 140, 40, 124, 38, green
  tritex q, VEC4(2, 48, 0, 0), VEC4(2, 80, 0, 1), VEC4(34, 48, 1, 0)
  camera -40, -4
  text 0, 50, "ORVANE 42", white
  camera
  clip 100, 60, 20, 20
  circfill 110, 70, 14, red
  clip
  RETURN 0
ENDDEF

update_with(driver())
