#pragma once
// The zip script library: ZIP archives as the referenced type ZIP with the
// verbs OPEN, CLOSE, PACK and UNPACK, unpack_all, and zlib compression of
// BYTES values. It also registers Zip with the archive registry.
#include <cstddef>

struct LMPInterpreter;

constexpr long ZIP_TYPE_CODE = 0x5A495041;  // 'ZIPA'
// decompress refuses data that would inflate to more than this.
constexpr std::size_t DECOMPRESS_MAX_SIZE = std::size_t{1} << 28;

void use_lib_zip(LMPInterpreter* p, bool first);
