-- 1,000,000 calls of an anonymous function held in a variable
local advance = function(x) return (x + 7) % 1000003 end
local size = 1000000
local s = 0
for i = 1, size do
  s = advance(s)
end
print(s)
