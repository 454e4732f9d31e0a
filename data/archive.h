#pragma once
// Archives by kind: code that needs an archive asks the process-wide
// registry for one of a kind (a 32-bit code) without knowing the code that
// implements it. Objects the registry makes are released through it.
//
// Plugins call archives through the virtual table: never reorder, insert or
// remove a virtual member.
class Bytes;
struct LMPInterpreter;

class Archive {
public:
    virtual unsigned type() const = 0;
    // Reading, or writing (adding to an existing archive when `append`).
    virtual bool open(const char* path, bool write, bool append) = 0;
    virtual bool close() = 0;
    // Null when none is set.
    virtual const char* password() const = 0;
    virtual void password(const char* password) = 0;
    virtual bool packFromBytes(const char* entry, Bytes* data) = 0;
    // `pather` is a FilePather* (file_replace.h), null for none.
    virtual bool packFromFile(const char* entry, const char* path, void* pather) = 0;
    virtual bool unpackToBytes(const char* entry, Bytes* out) = 0;
    virtual bool unpackToFile(const char* entry, const char* path, void* pather) = 0;
    virtual bool unpackToDir(const char* dir, void* pather) = 0;
    virtual ~Archive() = default;
};

struct ArchiveManipulator {
    Archive* (*create)();
    void (*destroy)(Archive*);
    Archive* (*clone)(Archive*);
};

// The host opens the registry once before any interpreter and closes it
// after the last.
void archive_open();
void archive_close();
// Replaces any record the kind had.
void archive_add_creator(unsigned type, Archive* (*create)(), void (*destroy)(Archive*), Archive* (*clone)(Archive*));
void archive_remove_creator(unsigned type);
// Null for a kind without a record.
Archive* archive_create(unsigned type);
// Does nothing (the object stays alive) for a kind without a record.
void archive_destroy(Archive* archive);
Archive* archive_clone(Archive* archive);

void use_lib_archive(LMPInterpreter* p, bool first);
