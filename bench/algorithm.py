#!/usr/bin/env python3
"""bench/algorithm.py [LMRUN]  times the algorithm library through the
Release host (default build/bin/lmrun) beside plain Python doing the same
work on the same grids in the same run:

  64 x 64 open grid, corner to corner: a cold FIND (a new PATHER each time)
      and a warm one (the same PATHER again, answered from its kept path),
      against a heapq A* with the same eight-way costs and estimate;
  256 x 256 grid with 30 % walls, corner to corner, cold;
  100,000 CASTs over that grid as 8 x 8 tiles, each tile asked of a script
      routine, against the same traversal in Python asking a function.

Python keeps nothing between searches, so its warm figure is its cold one.
Each figure is milliseconds per search (per 1,000 casts for the rays), the
best of RUNS runs (default 3; CASTS sets the number of rays). Beside each
both sides print what they found (path cells, rays that hit): equal paths
may differ in their cells, and hits near a border in single against double
precision."""
import heapq
import math
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNS = int(os.environ.get("RUNS", "3"))
CASTS = int(os.environ.get("CASTS", "100000"))
DIAGONAL = 1.414
STEPS = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)]


def walled_grid(size, share, seed):
    """A size x size grid of 0 (open) and 1 (wall) with both corners open
    and a path between them; the seed moves on until there is one."""
    while True:
        rng = random.Random(seed)
        walls = [1 if rng.random() < share else 0 for _ in range(size * size)]
        walls[0] = walls[-1] = 0
        if astar(walls, size, 0, size * size - 1):
            return walls
        seed += 1


def astar(walls, size, start, end):
    """Plain A* with heapq: each step costs the entered cell (1, walls never
    entered) times 1.414 when diagonal; the estimate is the straight-line
    distance. Answers the path's cells from start to end, or []."""
    ex, ey = end % size, end // size
    g = {start: 0.0}
    parent = {start: None}
    closed = set()
    open_list = [(math.hypot(start % size - ex, start // size - ey), start)]
    while open_list:
        _, n = heapq.heappop(open_list)
        if n == end:
            path = []
            while n is not None:
                path.append(n)
                n = parent[n]
            return path[::-1]
        if n in closed:
            continue
        closed.add(n)
        x, y = n % size, n // size
        for dx, dy in STEPS:
            nx, ny = x + dx, y + dy
            if nx < 0 or ny < 0 or nx >= size or ny >= size:
                continue
            m = ny * size + nx
            if walls[m]:
                continue
            cost = g[n] + (DIAGONAL if dx and dy else 1.0)
            if cost < g.get(m, math.inf):
                g[m] = cost
                parent[m] = n
                heapq.heappush(open_list, (cost + math.hypot(nx - ex, ny - ey), m))
    return []


def ray(i):
    """The i-th ray: a start inside the 2048-pixel square and a direction up
    to 100 pixels on each axis."""
    return (i * 37 % 2048 + 0.5, i * 91 % 2048 + 0.5, i % 201 - 100, i * 7 % 201 - 100)


def cast(blocks, fx, fy, dx, dy, side=8):
    """The ray caster's traversal in single steps, as the library does it
    (in double precision here): the hit point, or None."""
    if dx == 0 and dy == 0:
        return None
    length = math.sqrt(dx * dx + dy * dy)
    nx, ny = dx / length, dy / length
    max_len = min(length, 512.0)
    gx, gy = fx / side, fy / side
    tx, ty = int(gx), int(gy)
    limit = 2 * int(max_len / side)
    ddx = abs(1 / nx) * side if nx else math.inf
    ddy = abs(1 / ny) * side if ny else math.inf
    step_x, side_x, adjust_x = (-1, (gx - tx) * ddx, 1) if nx < 0 else (1, (tx + 1 - gx) * ddx, 0)
    step_y, side_y, adjust_y = (-1, (gy - ty) * ddy, 1) if ny < 0 else (1, (ty + 1 - gy) * ddy, 0)
    last_x, hit = True, False
    for _ in range(limit):
        if side_y > side_x:
            tx, side_x, last_x = tx + step_x, side_x + ddx, True
        else:
            ty, side_y, last_x = ty + step_y, side_y + ddy, False
        if blocks(tx, ty):
            hit = True
            break
    if not hit:
        return None
    t = (tx - gx + adjust_x) / nx if last_x else (ty - gy + adjust_y) / ny
    dist = t * side
    if dist >= max_len:
        return None
    return (fx + nx * dist - (1 if nx > 0 else 0), fy + ny * dist - (1 if ny > 0 else 0))


def best_of(work):
    best = math.inf
    for _ in range(RUNS):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
    return best, result


def python_figures(walls):
    open_grid = [0] * (64 * 64)
    t_open, path_open = best_of(lambda: astar(open_grid, 64, 0, 64 * 64 - 1))
    t_walls, path_walls = best_of(lambda: astar(walls, 256, 0, 256 * 256 - 1))

    def blocks(x, y):
        return x < 0 or y < 0 or x > 255 or y > 255 or walls[y * 256 + x] == 1

    def rays():
        return sum(1 for i in range(CASTS) if cast(blocks, *ray(i)) is not None)

    t_rays, hits = best_of(rays)
    return {
        "64 cold": (t_open * 1000, len(path_open)),
        "64 warm": (t_open * 1000, len(path_open)),
        "256 cold": (t_walls * 1000, len(path_walls)),
        "casts": (t_rays * 1000 / (CASTS / 1000), hits),
    }


BASIC = r"""
' generated by bench/algorithm.py
DEF best(a, b)
  IF b < a THEN RETURN b
  RETURN a
ENDDEF
rows = LIST()
{rows}
DIM wall(65536)
y = 0
FOR row IN rows
  FOR x = 0 TO 255
    IF MID(row, x, 1) = "1" THEN wall(x + y * 256) = 1
  NEXT
  y = y + 1
NEXT
runs = {runs}
' 64 x 64 open, cold: a new pather for each search
t = 1000000
FOR r = 1 TO runs
  s = ticks()
  FOR k = 1 TO 2000
    p = pather(0, 0, 63, 63)
    path = FIND(p, 0, 0, 63, 63)
  NEXT
  t = best(t, ticks() - s)
NEXT
PRINT "64 cold ", t / 2000, " ", LEN(path);
' warm: the same pather again
t = 1000000
FOR r = 1 TO runs
  s = ticks()
  FOR k = 1 TO 20000
    path = FIND(p, 0, 0, 63, 63)
  NEXT
  t = best(t, ticks() - s)
NEXT
PRINT "64 warm ", t / 20000, " ", LEN(path);
' 256 x 256 with walls, cold: each pather filled before the clock starts
t = 1000000
FOR r = 1 TO runs
  p = pather(0, 0, 255, 255)
  FOR i = 0 TO 65535
    IF wall(i) THEN SET(p, i MOD 256, FLOOR(i / 256), -1)
  NEXT
  s = ticks()
  path = FIND(p, 0, 0, 255, 255)
  t = best(t, ticks() - s)
NEXT
PRINT "256 cold ", t, " ", LEN(path);
DEF tile(x, y)
  IF x < 0 OR y < 0 OR x > 255 OR y > 255 THEN RETURN 1
  RETURN wall(x + y * 256)
ENDDEF
r = raycaster()
t = 1000000
FOR k = 1 TO runs
  hits = 0
  s = ticks()
  FOR i = 0 TO {casts} - 1
    IF CAST(r, (i * 37) MOD 2048 + 0.5, (i * 91) MOD 2048 + 0.5, i MOD 201 - 100, (i * 7) MOD 201 - 100, CALL(tile)) <> NIL THEN hits = hits + 1
  NEXT
  t = best(t, ticks() - s)
NEXT
PRINT "casts ", t / ({casts} / 1000), " ", hits;
"""


def orvane_figures(lmrun, walls):
    text = "".join(map(str, walls))
    rows = "\n".join('PUSH(rows, "%s")' % text[y * 256:(y + 1) * 256] for y in range(256))
    program = BASIC.format(rows=rows, runs=RUNS, casts=CASTS)
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "algorithm.bas")
        with open(path, "w") as f:
            f.write(program)
        out = subprocess.run([lmrun, path], capture_output=True, text=True, check=True).stdout
    figures = {}
    for line in out.splitlines():
        if "fiber" in line:
            continue
        name, ms, count = line.rsplit(" ", 2)
        figures[name] = (float(ms), int(float(count)))
    return figures


def main():
    lmrun = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin", "lmrun")
    walls = walled_grid(256, 0.3, 1)
    ours = orvane_figures(lmrun, walls)
    theirs = python_figures(walls)
    print("%-10s %14s %14s %8s   %s" % ("", "ORVANE ms", "Python ms", "ratio", "found (ORVANE / Python)"))
    labels = {"64 cold": "64 cold", "64 warm": "64 warm", "256 cold": "256 30%", "casts": "casts/1000"}
    for key, label in labels.items():
        (o, o_count), (p, p_count) = ours[key], theirs[key]
        print("%-10s %14.4f %14.4f %7.1fx   %d / %d" % (label, o, p, p / o if o else math.inf, o_count, p_count))


if __name__ == "__main__":
    main()
