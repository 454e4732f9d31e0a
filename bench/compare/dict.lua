-- a table with 200,000 integer keys, negative so that Lua keeps them in its
-- hashed part: insert, then look each up
local size = 200000
local d = {}
for i = 1, size do
  d[-i] = i % 100
end
local s = 0
for i = 1, size do
  s = s + d[-i]
end
print(s)
