// The export package: a ZIP archive of a disk's meta data, sticker, assets,
// sound fonts, MIDI files and data files, staged as "exported.q7".
#include "asset.h"
#include "auto_release.h"
#include "bytes.h"
#include "disk.h"
#include "disk_json.h"
#include "encoding.h"
#include "file.h"
#include "file_info.h"
#include "file_replace.h"
#include "path.h"
#include "zip_archive.h"

namespace {

using ArchiveGuard = LMPAutoRelease<Archive>;
using FilesGuard = LMPAutoRelease<FileInfos>;

constexpr const char* STAGING_NAME = "exported.q7";
// Content files that travel with the package besides the assets, in the
// order they are packed.
const char* const CARRIED_PATTERNS[] = {"*.sf2", "*.mid", "*.data"};

// Both pack and the unpack overloads that take bytes stage their archive under this one name, so a
// new package in the same folder takes the place of the one before.
std::string staging_path(const std::string& folder) { return Path::combine(folder.c_str(), STAGING_NAME); }

// A whole file into a new buffer; null when it cannot be read.
Bytes* read_bytes(const std::string& path) {
    File* file = file_create();
    if (!file) return nullptr;
    Bytes* bytes = nullptr;
    if (file->open(path.c_str(), "rb", nullptr)) {
        long length = file->length();
        // An empty file still gives a buffer, one with no bytes, so null is kept for failure. A
        // negative length counts as a failure.
        bytes = length >= 0 ? bytes_create() : nullptr;
        if (bytes && length > 0) {
            bytes->resize(static_cast<std::size_t>(length));
            // A short read drops the whole buffer: 10 bytes read out of 12 give null, not a
            // truncated package.
            if (file->read(reinterpret_cast<char*>(bytes->data()), bytes->getSize()) != bytes->getSize()) {
                bytes_destroy(bytes);
                bytes = nullptr;
            }
        }
        file->close();
    }
    file_destroy(file);
    return bytes;
}

bool write_bytes(const std::string& path, Bytes* data) {
    // A null buffer and an empty one are both passed on as a null pointer with size 0.
    std::size_t size = data ? data->getSize() : 0;
    return file_replace_contents(Encoding::toOs(path.c_str()), size ? data->data() : nullptr, size);
}

// The archive opened on path, or null.
Archive* open_archive(const std::string& path, bool write) {
    Archive* archive = archive_create(ZIP_ARCHIVE_TYPE);
    // An archive that fails to open is destroyed here, so a caller holds either an opened archive
    // or nothing.
    if (archive && !archive->open(path.c_str(), write, false)) {
        archive_destroy(archive);
        return nullptr;
    }
    return archive;
}

// Every file of a pattern directly in the content folder, under its name.
bool pack_carried_files(Archive* archive, DirectoryInfo* content) {
    bool packed = true;
    for (const char* pattern : CARRIED_PATTERNS) {
        FileInfos* files = nullptr;
        FilesGuard guard(content->getFiles(pattern, false), file_infos_destroy, &files);
        // A listing that fails makes the package incomplete and ends the packing, whereas
        // loadAssets skips such a pattern and goes on.
        if (!files) return false;
        files->foreach([archive, &packed](FileInfo* file) {
            std::string name = file->fileName() + "." + file->extName();
            // The call stands left of && so that every listed file is still tried after one has
            // failed; with the operands swapped, the first failure would skip the rest.
            packed = archive->packFromFile(name.c_str(), file->fullPath().c_str(), nullptr) && packed;
        });
    }
    return packed;
}

void read_identity_text(const std::string& text, unsigned long& ugcid, xg::Guid& uid, std::string& title) {
    JsonDocument doc;
    // When the text does not parse or its root is no object, the three outputs keep the values
    // they came with. The object test must come first, as disk_read_identity walks the root's
    // members.
    if (disk_parse_json(doc, text, true) && doc.document.IsObject()) disk_read_identity(doc.document, ugcid, uid, title);
}

}  // namespace

// Needs an archive opened for writing and closes it itself, so pack can read the staged file
// straight afterwards.
bool Disk::packInto(Archive* archive) {
    bool packed = archive->packFromFile("info.json", assetPath("info.json").c_str(), nullptr);
    // A sticker name that is absolute or climbs out of the content folder
    // names no file of the disk.
    std::string sticker = assetPath(stickerName_);
    if (!stickerName_.empty() && zip_entry_name_is_safe(stickerName_) && Path::existsFile(sticker.c_str()))
        packed = archive->packFromFile(stickerName_.c_str(), sticker.c_str(), nullptr) && packed;
    // Assets are loaded only when the disk holds none, and only then unloaded again. A disk that
    // is being edited keeps its assets, and pointers to them stay valid.
    bool loadedHere = assets_.empty();
    if (loadedHere) loadAssets();
    foreachAssets(
        [archive, &packed](Asset* asset) {
            // The package takes the asset's file, not its state in memory, so edits have to be
            // saved before packing. An asset without an existing file is passed over and does not
            // count as a failure.
            FileInfo* file = asset->file();
            if (file && file->exists())
                packed = archive->packFromFile(asset->name().c_str(), file->fullPath().c_str(), nullptr) && packed;
            return true;
        },
        false);
    if (loadedHere) unloadAssets(true, true);
    packed = pack_carried_files(archive, content_) && packed;
    // close() comes first in the condition so that it runs even when a part failed to pack; its
    // own failure fails the package too.
    return archive->close() && packed;
}

Bytes* Disk::pack() {
    std::string path = staging_path(directory_->fullPath());
    Bytes* bytes = nullptr;
    {
        Archive* archive = nullptr;
        ArchiveGuard guard(open_archive(path, true), archive_destroy, &archive);
        if (archive && packInto(archive)) bytes = read_bytes(path);
    }
    // A package that missed a part is never handed out, now or later.
    if (!bytes) Path::removeFile(path.c_str(), false);
    return bytes;
}

bool Disk::unpack(Bytes* data) {
    std::string path = staging_path(directory_->fullPath());
    write_bytes(path, data);
    Archive* archive = nullptr;
    ArchiveGuard guard(open_archive(path, false), archive_destroy, &archive);
    if (!archive) return false;
    // The result tells only whether the entries were unpacked into the content folder; the disk's
    // fields and loaded assets are not refreshed here.
    bool placed = archive->unpackToDir(content_->fullPath().c_str(), nullptr);
    archive->close();
    return placed;
}

void Disk::unpack(Bytes* data, unsigned long& ugcid, xg::Guid& uid, std::string& title) {
    // This overload reads only the identity and places no content, so it stages the bytes in the
    // common disk directory instead of this disk's own folder.
    std::string root = diskDirectory();
    Path::ensureDirectoryExists(root.c_str());
    std::string path = staging_path(root);
    write_bytes(path, data);
    std::string text;
    {
        Archive* archive = nullptr;
        ArchiveGuard guard(open_archive(path, false), archive_destroy, &archive);
        Bytes* info = nullptr;
        LMPAutoRelease<Bytes> infoGuard(bytes_create, bytes_destroy, &info);
        // The entry is unpacked to memory. If any of these steps fails, text stays empty and there
        // is no identity to read from it.
        if (archive && info && archive->unpackToBytes("info.json", info) && !info->isEmpty())
            text.assign(reinterpret_cast<const char*>(info->data()), info->getSize());
        if (archive) archive->close();
    }
    read_identity_text(text, ugcid, uid, title);
    Path::removeFile(path.c_str(), false);
}

void Disk::unpack(const char* dir, unsigned long& ugcid, xg::Guid& uid, std::string& title) {
    // The outputs are reset before anything can fail, so a folder without a readable "info.json"
    // answers 0, an empty Guid and an empty title.
    ugcid = 0;
    uid = xg::Guid();
    title.clear();
    std::string path = Path::combine(dir, "info.json");
    std::string text;
    if (!Path::existsFile(path.c_str()) || !file_read_all(path.c_str(), text)) return;
    read_identity_text(text, ugcid, uid, title);
}
