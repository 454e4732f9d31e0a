#include "asset_code.h"

#include <cstring>

#include "file.h"
#include "file_info.h"

AssetCode::~AssetCode() { lmp_push_mem(text_); }

void AssetCode::dirty(bool value) {
    Asset::dirty(value);
    if (value) transferred_ = false;
}

void AssetCode::transfer() { transferred_ = true; }

// Reads at most TEXT_LIMIT bytes; a longer file, or one holding a NUL
// byte, is not read whole.
bool AssetCode::load() {
    if (hasContent()) return true;
    text_ = lmp_pop_zeroed_mem((unsigned)BUFFER_SIZE);
    if (!text_) return true;
    loadBegun();
    File* source = file() ? file_create() : nullptr;
    if (source && source->open(file()->fullPath().c_str(), "rb", nullptr)) {
        long length = source->length();
        std::size_t read = source->read(text_, (std::size_t)TEXT_LIMIT);
        if (length > (long)read || std::memchr(text_, 0, read)) loadCut();
        source->close();
    }
    if (source) file_destroy(source);
    loadSucceeded();
    return true;
}

bool AssetCode::unload() {
    lmp_push_mem(text_);
    text_ = nullptr;
    return true;
}

bool AssetCode::serialize(std::string& out) const {
    out.assign(text_);
    return true;
}

bool AssetCode::save(Disk* disk, bool unload) {
    return saveContent(disk, unload, hasContent(), [this](std::string& out) { return serialize(out); });
}
