// Import search directories and the search itself: a name is tried in each
// directory in order, then as given, and each file found is offered to the
// caller's loader until one accepts it.
#include <cstdio>
#include <cstring>

#include "lmp_record.h"

// Splits a ';'-separated list into a record of directory strings that hangs on the interpreter,
// then uses that record to find and load imports. Setting a new list frees the old record first,
// so the record and every pointer into it last until the next set or destroy. The search builds
// one path per directory, checks permission, reads the file into a temporary text and hands it to
// the loader. The name being imported is kept on the interpreter while the search runs.
enum { LMP_IMPORTING_DIRS_STEP = 16 };

// Room is spare space beyond the terminator: length 3 with room 1 allocates 5 bytes, so one
// character can still be appended in place.
static char* lmp_copy_text(const char* text, size_t length, size_t room) {
    char* copy = lmp_pop_mem((unsigned int)(length + room + 1));
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// The strings stay where they are and just their pointers move, so the old array is freed but not
// its entries.
static void lmp_grow_dirs(LMPImportingDirs* record) {
    int capacity = record->capacity + LMP_IMPORTING_DIRS_STEP;
    char** dirs = (char**)lmp_pop_mem((unsigned int)(sizeof(char*) * (size_t)capacity));
    memset(dirs, 0, sizeof(char*) * (size_t)capacity);
    memcpy(dirs, record->dirs, sizeof(char*) * (size_t)record->count);
    lmp_push_mem((char*)record->dirs);
    record->dirs = dirs;
    record->capacity = capacity;
}

// Every entry ends in '/' and uses '/' as its separator.
static void lmp_add_dir(LMPImportingDirs* record, const char* entry, size_t length) {
    if (record->count == record->capacity) lmp_grow_dirs(record);
    char* dir = lmp_copy_text(entry, length, 1);
    // Testing for length 0 first keeps dir[length - 1] inside the buffer. For "lib" the slash goes
    // to index 3 and the terminator to index 4, which is the spare byte asked for above.
    if (length == 0 || (dir[length - 1] != '/' && dir[length - 1] != '\\')) {
        dir[length] = '/';
        dir[length + 1] = '\0';
    }
    for (char* c = dir; *c; ++c)
        if (*c == '\\') *c = '/';
    record->dirs[record->count++] = dir;
}

// "a;b" yields the entries "a/" and "b/", while joined keeps "a;b". A trailing ';' adds no entry,
// because the loop then stops at the terminator.
static LMPImportingDirs* lmp_build_dirs(const char* list) {
    LMPImportingDirs* record = (LMPImportingDirs*)lmp_pop_mem(sizeof(LMPImportingDirs));
    record->joined = lmp_copy_text(list, strlen(list), 0);
    record->count = 0;
    record->capacity = LMP_IMPORTING_DIRS_STEP;
    record->dirs = (char**)lmp_pop_mem(sizeof(char*) * LMP_IMPORTING_DIRS_STEP);
    memset(record->dirs, 0, sizeof(char*) * LMP_IMPORTING_DIRS_STEP);
    const char* entry = list;
    while (*entry) {
        const char* end = strchr(entry, ';');
        size_t length = end ? (size_t)(end - entry) : strlen(entry);
        lmp_add_dir(record, entry, length);
        if (!end) break;
        entry = end + 1;
    }
    return record;
}

// A null list gives an empty record, not a missing one. The old record is freed before the list is
// read, so the list must not point into it.
LMPImportingDirs* lmp_set_importing_directories(LMPInterpreter* p, const char* list) {
    if (!p) return nullptr;
    lmp_destroy_importing_directories(p);
    p->importing_dirs = lmp_build_dirs(list ? list : "");
    return p->importing_dirs;
}

const char* lmp_get_importing_directories(LMPInterpreter* p) {
    return p && p->importing_dirs ? p->importing_dirs->joined : nullptr;
}

void lmp_destroy_importing_directories(LMPInterpreter* p) {
    if (!p || !p->importing_dirs) return;
    LMPImportingDirs* record = p->importing_dirs;
    for (int i = 0; i < record->count; ++i) lmp_push_mem(record->dirs[i]);
    lmp_push_mem((char*)record->dirs);
    lmp_push_mem(record->joined);
    lmp_push_mem((char*)record);
    p->importing_dirs = nullptr;
}

// The whole file as a zero-terminated text, or null when it cannot be read.
static char* lmp_read_whole_file(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    fclose(file);
    return lmp_copy_text(bytes.data(), bytes.size(), 0);
}

typedef bool (*lmp_import_loader_t)(LMPInterpreter* p, const char* text, void* arg);

// Permission is asked before the file is opened. The text is freed once the loader returns, so a
// loader must copy what it keeps.
static bool lmp_offer_file(LMPInterpreter* p, const std::string& path, lmp_import_loader_t loader, void* arg) {
    if (!lm_import_allowed(p->interpreter, path.c_str())) return false;
    char* text = lmp_read_whole_file(path);
    if (!text) return false;
    bool accepted = loader(p, text, arg);
    lmp_push_mem(text);
    return accepted;
}

// The previous name is restored at the end, so a loader that imports another file gets its own
// name back afterwards.
unsigned char lmp_try_import(LMPInterpreter* p, const char* name, lmp_import_loader_t loader, void* arg) {
    if (!p || !name || !loader) return false;
    std::string saved = p->importing_name;
    p->importing_name = name;
    bool found = false;
    // A loader may replace the directories: they are read afresh each time.
    for (int i = 0; p->importing_dirs && i < p->importing_dirs->count && !found; ++i)
        found = lmp_offer_file(p, std::string(p->importing_dirs->dirs[i]) + name, loader, arg);
    if (!found) found = lmp_offer_file(p, name, loader, arg);
    p->importing_name = saved;
    return found;
}

std::string lmp_importing(LMPInterpreter* p) { return p ? p->importing_name : std::string(); }
