// The loader behind the stubs cmake/lazy_stubs.py writes: a library linked
// lazily is opened at the first call of any of its functions, and each
// function is looked up at its own first call.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Laid out as the stubs' assembly lays out a library's record.
struct LazyLibrary {
    const char* soname;
    void* handle;
    const char* const* names;
    void** slots;
};

std::mutex loading;

// Set in the index of a pointer to a function the library exports
// (lazy_stubs.py --pointers), clear in a function's.
const unsigned POINTER_BIT = 1u << 31;

[[noreturn]] void cannot_load(const char* what) {
    const char* why = dlerror();
    fprintf(stderr, "Cannot load %s: %s.\n", what, why ? why : "not found");
    abort();
}

}  // namespace

// The function to call now. A function's address is kept in its slot, so
// that later calls jump there directly; a pointer's slot keeps the address
// of the library's variable, which later calls read. A library that cannot
// be loaded ends the process: the program has already called into it.
extern "C" void* lazy_library_resolve(LazyLibrary* library, unsigned code) {
    unsigned index = code & ~POINTER_BIT;
    std::lock_guard<std::mutex> lock(loading);
    if (!library->handle) {
        library->handle = dlopen(library->soname, RTLD_NOW | RTLD_GLOBAL);
        if (!library->handle) cannot_load(library->soname);
    }
    void* found = dlsym(library->handle, library->names[index]);
    if (!found) cannot_load(library->names[index]);
    __atomic_store_n(&library->slots[index], found, __ATOMIC_RELEASE);
    return code & POINTER_BIT ? *static_cast<void**>(found) : found;
}
