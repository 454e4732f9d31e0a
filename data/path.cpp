#include "path.h"

#include <algorithm>

void Path::uniform(std::string& path) { std::replace(path.begin(), path.end(), '\\', '/'); }
