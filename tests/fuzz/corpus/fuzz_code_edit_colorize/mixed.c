/* "\" */ x
#include <a.h>
--[[ z ]] é😀�