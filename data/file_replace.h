#pragma once
// Files the system writes for the user are replaced whole or not at all:
// the bytes go to a new file beside the target, which is then renamed over
// it, so a failed write never leaves a half-written file in its place.
#include <cstddef>
#include <string>

#include "file.h"

// `path` through the pather when one is given, else unchanged.
std::string file_pather_apply(void* pather, const char* path);

// Writes `size` bytes to the operating-system path `path`; false, with any
// old file left as it was, when the folder cannot take the file or a write
// fails.
bool file_replace_contents(const std::string& path, const void* data, std::size_t size);
