-- sieve of Eratosthenes to 2,000,000 over an array; prints the prime count
local size = 2000000
local composite = {}
for i = 0, size do composite[i] = 0 end
local count = 0
for i = 2, size do
  if composite[i] == 0 then
    count = count + 1
    if i * i <= size then
      for j = i * i, size, i do composite[j] = 1 end
    end
  end
end
print(count)
