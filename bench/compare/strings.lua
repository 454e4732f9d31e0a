-- 200,000 appends of one character, then the length
local size = 200000
local s = ""
for i = 1, size do
  s = s .. "x"
end
print(#s)
