#include "asset.h"

#include "disk.h"
#include "file_info.h"

Asset::~Asset() {
    if (file_) file_info_destroy(file_);
}

void Asset::bind(FileInfo* file) {
    if (file_) file_info_destroy(file_);
    file_ = file;
    name_ = file->fileName() + "." + file->extName();
}

void Asset::beginEditing(Disk* disk) {
    editing_ = true;
    if (disk) editingOrder_ = disk->nextEditingOrder();
}

bool Asset::create(const char* path) {
    FileInfo* file = file_info_create(path);
    if (!file) return false;
    if (file->exists() || !file->create()) {
        file_info_destroy(file);
        return false;
    }
    bind(file);
    return true;
}

bool Asset::open(const char* path) {
    FileInfo* file = file_info_create(path);
    if (!file) return false;
    bind(file);
    return true;
}

bool Asset::save(Disk*, bool unload) {
    if (unload) this->unload();
    return true;
}
