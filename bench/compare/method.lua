-- 1,000,000 method calls on a class instance
local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({ total = 0 }, Counter) end
function Counter:bump(k) self.total = self.total + k end
local size = 1000000
local c = Counter.new()
for i = 1, size do
  c:bump(3)
end
print(c.total)
