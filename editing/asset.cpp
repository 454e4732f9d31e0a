/*
 * Ties an asset to its file and guards the writes to it. The asset owns one FileInfo at a time,
 * which create and open hand to bind, and which unbind destroys. saveContent is the shared save
 * path: it refuses a file that was not read whole, skips absent or unchanged content, serializes,
 * replaces the file, and only then clears the dirty flag.
 */
#include "asset.h"

#include <cstdio>

#include "asset_json.h"
#include "commands.h"
#include "disk.h"
#include "encoding.h"
#include "file_info.h"
#include "file_replace.h"
#include "path.h"

Asset::~Asset() {
    lmp_delete(commands_);
    unbind();
}

// file must not be the handle already held, since unbind destroys that one before the new one is
// read.
void Asset::bind(FileInfo* file) {
    unbind();
    file_ = file;
    name_ = file->fileName() + "." + file->extName();
}

void Asset::unbind() {
    if (file_) file_info_destroy(file_);
    file_ = nullptr;
}

void Asset::beginEditing(Disk* disk) {
    editing_ = true;
    if (!commands_) commands_ = lmp_new<CommandQueue>(-1);
    if (disk) editingOrder_ = disk->nextEditingOrder();
}

void Asset::endEditing() {
    editing_ = false;
    lmp_delete(commands_);
}

bool Asset::create(const char* path) {
    FileInfo* file = file_info_create(path);
    if (!file) return false;
    // Until bind takes the handle over, a failure has to destroy it here; the earlier binding
    // stays.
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

bool Asset::remove() {
    if (!file_ || !file_->remove(true)) return false;
    name_.clear();
    unbind();
    main_ = false;
    endEditing();
    dirty(false);
    return true;
}

bool Asset::rename(const char* name) {
    if (!file_ || !name) return false;
    std::string base, extension;
    Path::splitBaseFilename(name, base, extension);
    if (!file_->rename(base.c_str())) return false;
    name_ = name;
    return true;
}

bool Asset::saveContent(Disk* disk, bool unload, bool hasContent,
                        const std::function<bool(std::string&)>& serialize) {
    const char* where = file_ ? file_->fullPath().c_str() : name_.c_str();
    // Checked before hasContent, so that a map whose first layer failed to load reports the
    // failure instead of answering true with nothing written.
    if (dirty() && !loadedWhole_) {
        std::fprintf(stderr, "Cannot save %s over a file that did not load whole.\n", where);
        return false;
    }
    if (!hasContent) return true;
    if (dirty()) {
        std::string bytes;
        if (!serialize(bytes)) {
            std::fprintf(stderr, "Cannot save %s.\n", where);
            return false;
        }
        if (disk) disk->touch();
        if (!file_ || !file_replace_contents(Encoding::toOs(file_->fullPath().c_str()), bytes.data(), bytes.size())) {
            std::fprintf(stderr, "Cannot save %s.\n", where);
            return false;
        }
        dirty(false);
    }
    if (unload) this->unload();
    return true;
}

// False covers success and failure alike, so callers learn the outcome from loadedWhole().
// loadBegun has to run first, because a success does not set that flag again.
bool Asset::loadJsonMembers(std::string& text, rapidjson::Document& doc) {
    text = file() ? file()->readAll() : std::string();
    if (text.empty()) {
        loadSucceeded();
        return false;
    }
    if (!asset_json_parse(text, doc) || !doc.IsObject()) {
        loadFailed(text);
        return false;
    }
    if (doc.MemberCount() == 0) {
        loadSucceeded();
        return false;
    }
    return true;
}
