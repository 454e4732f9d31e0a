-- 30,000,000 passes of s = (s + i * 3) % 1000003, counted as in for_loop.bas
local size = 1000000
local s = 0
for r = 1, 30 do
  for i = 1, size do
    s = (s + i * 3) % 1000003
  end
end
print(s)
