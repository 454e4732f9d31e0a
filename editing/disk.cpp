/*
 * Opens a disk folder, finds its entry source and sticker, and makes new handles. disk_create
 * checks or makes the folder before constructing a Disk, whose constructor sees to the content
 * folder; load then reads the meta data, which names the sticker and the main entry used later.
 * File lookups go through content_, and an entry source is accepted only after entryAt has
 * resolved it inside that folder. The root of all disks is one value shared by the whole process.
 */
#include "disk.h"

#include <cstdio>
#include <optional>

#include "asset.h"
#include "auto_release.h"
#include "encoding.h"
#include "file_info.h"
#include "lmp_interpreter.h"
#include "path.h"
#include "persist.h"
#include "platform.h"

namespace {

using FileGuard = LMPAutoRelease<FileInfo>;
using FilesGuard = LMPAutoRelease<FileInfos>;
using FolderGuard = LMPAutoRelease<DirectoryInfo>;

// Empty means not set; the first read fills in the default, which then stays until
// diskDirectory(path) changes or resets it.
std::optional<std::string> disks_root;

constexpr int SHORT_TITLE_WIDTH = 20;
constexpr int SHORT_TITLE_PREFIX = 15;
constexpr std::size_t FOLDER_NAME_BYTES = 255;

// The cast makes a negative value, possible where wchar_t is signed, count as wide.
int character_width(wchar_t c) { return static_cast<unsigned long>(c) > 0x100 ? 2 : 1; }

std::string short_title_of(const std::string& title) {
    std::optional<std::wstring> wide = Encoding::toWide(title.c_str());
    if (!wide) return title;
    int width = 0;
    for (wchar_t c : *wide) width += character_width(c);
    if (width < SHORT_TITLE_WIDTH) return title;
    std::wstring prefix;
    width = 0;
    for (wchar_t c : *wide) {
        prefix += c;
        width += character_width(c);
        // Tested after the character is added, so the prefix ends just past 15: twenty Latin
        // letters keep 16 and, with the dots, take a width of 19.
        if (width > SHORT_TITLE_PREFIX) break;
    }
    prefix += L"...";
    return Encoding::fromWide(prefix.c_str()).value_or(title);
}

bool holds_any_file(DirectoryInfo* folder) {
    FileInfos* files = nullptr;
    // The list is released when the guard leaves scope, so only the answer may outlive this
    // function. A null list counts as no files.
    FilesGuard guard(folder->getFiles("*.*", true), file_infos_destroy, &files);
    return files && files->count() > 0;
}

}  // namespace

Disk::Disk(const char* name, const char* dir) : name_(name ? name : "") {
    directory_ = directory_info_create(dir);
    content_ = directory_info_create(Path::combine(dir, "content").c_str());
    if (!content_->exists()) content_->create();
    settingsStore_ = persist_create(true);
    // Gives title and short title a placeholder until load finds a real one.
    title("...");
}

Disk::~Disk() {
    // Runs first because saving assets needs the content folder, which is released below.
    unloadAssets(true, true);
    persist_destroy(settingsStore_);
    directory_info_destroy(content_);
    directory_info_destroy(directory_);
}

Disk* Disk::load(Driver* driver) {
    FileInfo* info = nullptr;
    FileGuard infoGuard([this] { return file_info_create(assetPath("info.json").c_str()); }, file_info_destroy,
                        &info);
    // Must come before the sticker is looked up, since the meta data sets stickerName_.
    if (info && info->exists()) metaInfo(info);
    if (!driver) return this;
    if (!stickerName_.empty()) {
        FileInfo* file = nullptr;
        FileGuard guard([this] { return file_info_create(assetPath(stickerName_).c_str()); }, file_info_destroy,
                        &file);
        // A named sticker that is missing or does not decode falls through to "sticker.png". A
        // failure there is not reported, as load returns this in either case.
        if (file && file->exists() && sticker(driver, file)) return this;
    }
    FileInfo* fallback = nullptr;
    FileGuard guard([this] { return file_info_create(assetPath("sticker.png").c_str()); }, file_info_destroy,
                    &fallback);
    if (fallback && fallback->exists()) sticker(driver, fallback);
    return this;
}

void Disk::title(const std::string& text) {
    title_ = text;
    shortTitle_ = short_title_of(title_);
}

// The full path of the file at path when it is there and lies inside the
// content folder; one that lies outside is told. Empty otherwise.
std::string Disk::entryAt(const std::string& path, const std::string& name, std::string& entryName) const {
    FileInfo* file = nullptr;
    FileGuard guard([&path] { return file_info_create(path.c_str()); }, file_info_destroy, &file);
    if (!file || !file->exists()) return std::string();
    std::string content = content_->fullPath();
    // The resolved location is compared rather than the text of the path, so ".." and links are
    // followed first. entryName is set only after this test, and stays empty for a refused file.
    if (!platform_resolves_inside(Encoding::toOs(path.c_str()).c_str(), Encoding::toOs(content.c_str()).c_str())) {
        disk_report_outside("entry", name, content);
        return std::string();
    }
    entryName = file->fileName() + "." + file->extName();
    return file->fullPath();
}

std::string Disk::mainEntry(std::string& entryName) {
    entryName.clear();
    const std::string fallback = "main.bas";
    std::string found = mainEntry_.empty() ? std::string() : entryAt(assetPath(mainEntry_), mainEntry_, entryName);
    // The comparison keeps "main.bas" from being looked up, and perhaps reported, twice when it is
    // the main entry already.
    if (found.empty() && mainEntry_ != fallback) found = entryAt(assetPath(fallback), fallback, entryName);
    if (!found.empty()) return found;
    FileInfos* files = nullptr;
    // Last resort: the first source directly in the content folder, in whatever order the listing
    // gives. It still passes through entryAt, because a listed file can be a link to elsewhere.
    FilesGuard guard(content_->getFiles("*.bas", false), file_infos_destroy, &files);
    if (!files || files->count() == 0) return std::string();
    FileInfo* first = files->at(0);
    std::string name = first->fileName() + "." + first->extName();
    // A "main.bas" listed here was refused already, and told.
    return name == fallback ? std::string() : entryAt(first->fullPath(), name, entryName);
}

Disk* Disk::mainEntry(const std::string& file) {
    mainEntry_ = file;
    return this;
}

std::string Disk::assetPath(const std::string& name) const {
    return Path::combine(content_->fullPath().c_str(), name.c_str());
}

// Null drops the stored root, so the next read works out the default again.
void Disk::diskDirectory(const char* path) {
    if (path)
        disks_root = path;
    else
        disks_root.reset();
}

std::string Disk::diskDirectory() {
    if (!disks_root) disks_root = Path::combine(Path::documentPath().c_str(), "ORVANE");
    return *disks_root;
}

DirectoryInfos* Disk::disks() {
    DirectoryInfo* root = nullptr;
    // The guard releases only the root object; the returned list belongs to the caller.
    FolderGuard guard([] { return directory_info_create(diskDirectory().c_str()); }, directory_info_destroy, &root);
    if (!root) return nullptr;
    if (!root->exists()) root->create();
    return root->getDirectories(false);
}

Disk* disk_create(const char* name, const char* dir) {
    DirectoryInfo* folder = nullptr;
    // This folder object serves the checks alone and is released on return; the Disk opens its own
    // from dir.
    FolderGuard guard([dir] { return directory_info_create(dir); }, directory_info_destroy, &folder);
    if (!folder) return nullptr;
    if (folder->exists()) {
        if (folder->blank() || !holds_any_file(folder)) return nullptr;
    } else if (!folder->create()) {
        return nullptr;
    }
    return lmp_new<Disk>(name, dir);
}

// Pairs with the lmp_new in disk_create, so a handle from there must not be given to plain delete.
void disk_destroy(Disk* disk) { lmp_delete(disk); }

void disk_report_outside(const char* what, const std::string& name, const std::string& content) {
    fprintf(stderr, "The %s \"%s\" lies outside the disk's content folder %s: it is taken as missing.\n", what,
            name.c_str(), content.c_str());
}

// Different titles can give the same name, as "a/b" and "a\b" both become "a_b", so the result is
// no unique key.
std::string disk_folder_name(const std::string& title) {
    std::string name = title;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (name.size() > FOLDER_NAME_BYTES) {
        // name[cut] is the first byte to be dropped. With 254 ASCII letters before a three-byte
        // character, byte 255 is a continuation byte, so cut moves back to 254 and the whole
        // character goes.
        std::size_t cut = FOLDER_NAME_BYTES;
        // Back off over continuation bytes to the start of the character cut.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    // The replacements above leave dots alone, and "." or ".." would mean the parent folder itself
    // or the one above it.
    if (name.empty() || name == "." || name == "..") name = "_";
    return name;
}
