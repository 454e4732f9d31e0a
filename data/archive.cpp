/*
 * Keeps one process-wide map from an archive's type code to the three functions that create,
 * destroy and clone objects of that type. Until archive_open has made the map, adding and removing
 * do nothing and lookups find no record. Creation goes by the code it is given, while destroying
 * and cloning ask the object for its own type().
 */
#include "archive.h"

#include <map>

#include "lmp_interpreter.h"

namespace {

using Manipulators = std::map<unsigned, ArchiveManipulator>;

Manipulators* _manipulators = nullptr;

// The pointer leads into the map, so it holds only until that record is erased or the map goes.
const ArchiveManipulator* record_of(unsigned type) {
    if (!_manipulators) return nullptr;
    auto found = _manipulators->find(type);
    return found == _manipulators->end() ? nullptr : &found->second;
}

}  // namespace

void archive_open() {
    if (!_manipulators) _manipulators = lmp_new<Manipulators>();
}

void archive_close() { lmp_delete(_manipulators); }

void archive_add_creator(unsigned type, Archive* (*create)(), void (*destroy)(Archive*), Archive* (*clone)(Archive*)) {
    if (_manipulators) (*_manipulators)[type] = ArchiveManipulator{create, destroy, clone};
}

void archive_remove_creator(unsigned type) {
    if (_manipulators) _manipulators->erase(type);
}

Archive* archive_create(unsigned type) {
    const ArchiveManipulator* record = record_of(type);
    return record ? record->create() : nullptr;
}

void archive_destroy(Archive* archive) {
    const ArchiveManipulator* record = archive ? record_of(archive->type()) : nullptr;
    if (record) record->destroy(archive);
}

Archive* archive_clone(Archive* archive) {
    const ArchiveManipulator* record = archive ? record_of(archive->type()) : nullptr;
    return record ? record->clone(archive) : nullptr;
}

void use_lib_archive(LMPInterpreter*, bool) {}
