// Any ';'-separated list of import directories builds a record whose every
// entry ends in '/', uses no '\', and whose joined text is the list itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lmp_interpreter.h"

static LMPInterpreter* fuzz_wrapper() {
    static LMPInterpreter* p = nullptr;
    if (!p) {
        lmp_init();
        lmp_open(&p);
    }
    return p;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string list((const char*)data, size);
    list = list.c_str();
    LMPInterpreter* p = fuzz_wrapper();
    LMPImportingDirs* record = lmp_set_importing_directories(p, list.c_str());
    if (strcmp(record->joined, list.c_str()) != 0) abort();
    for (int i = 0; i < record->count; ++i) {
        const char* dir = record->dirs[i];
        size_t length = strlen(dir);
        if (length == 0 || dir[length - 1] != '/' || strchr(dir, '\\')) abort();
    }
    if (record->count > record->capacity) abort();
    lmp_destroy_importing_directories(p);
    return 0;
}
