-- a list of 1,000,000 numbers filled by appending, then summed with ipairs
local size = 1000000
local l = {}
for i = 1, size do
  l[#l + 1] = i % 10
end
local s = 0
for _, x in ipairs(l) do
  s = s + x
end
print(s)
