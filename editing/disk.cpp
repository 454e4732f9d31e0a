#include "disk.h"

#include <optional>

#include "asset.h"
#include "auto_release.h"
#include "encoding.h"
#include "file_info.h"
#include "lmp_interpreter.h"
#include "path.h"
#include "persist.h"

namespace {

using FileGuard = LMPAutoRelease<FileInfo>;
using FilesGuard = LMPAutoRelease<FileInfos>;
using FolderGuard = LMPAutoRelease<DirectoryInfo>;

std::optional<std::string> disks_root;

constexpr int SHORT_TITLE_WIDTH = 20;
constexpr int SHORT_TITLE_PREFIX = 15;
constexpr std::size_t FOLDER_NAME_BYTES = 255;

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
        if (width > SHORT_TITLE_PREFIX) break;
    }
    prefix += L"...";
    return Encoding::fromWide(prefix.c_str()).value_or(title);
}

// The first file matching pattern directly in folder: its full path, with
// its name and extension in entryName.
std::string first_file(DirectoryInfo* folder, const char* pattern, std::string& entryName) {
    FileInfos* files = nullptr;
    FilesGuard guard(folder->getFiles(pattern, false), file_infos_destroy, &files);
    if (!files || files->count() == 0) return std::string();
    FileInfo* file = files->at(0);
    entryName = file->fileName() + "." + file->extName();
    return file->fullPath();
}

bool holds_any_file(DirectoryInfo* folder) {
    FileInfos* files = nullptr;
    FilesGuard guard(folder->getFiles("*.*", true), file_infos_destroy, &files);
    return files && files->count() > 0;
}

}  // namespace

Disk::Disk(const char* name, const char* dir) : name_(name ? name : "") {
    directory_ = directory_info_create(dir);
    content_ = directory_info_create(Path::combine(dir, "content").c_str());
    if (!content_->exists()) content_->create();
    settingsStore_ = persist_create(true);
    title("...");
}

Disk::~Disk() {
    unloadAssets(true, true);
    persist_destroy(settingsStore_);
    directory_info_destroy(content_);
    directory_info_destroy(directory_);
}

Disk* Disk::load(Driver* driver) {
    FileInfo* info = nullptr;
    FileGuard infoGuard([this] { return file_info_create(assetPath("info.json").c_str()); }, file_info_destroy,
                        &info);
    if (info && info->exists()) metaInfo(info);
    if (!driver) return this;
    if (!stickerName_.empty()) {
        FileInfo* file = nullptr;
        FileGuard guard([this] { return file_info_create(assetPath(stickerName_).c_str()); }, file_info_destroy,
                        &file);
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

std::string Disk::mainEntry(std::string& entryName) {
    entryName.clear();
    if (!mainEntry_.empty()) {
        FileInfo* file = nullptr;
        FileGuard guard([this] { return file_info_create(assetPath(mainEntry_).c_str()); }, file_info_destroy,
                        &file);
        if (file && file->exists()) {
            entryName = file->fileName() + "." + file->extName();
            return file->fullPath();
        }
    }
    std::string path = first_file(content_, "main.bas", entryName);
    return path.empty() ? first_file(content_, "*.bas", entryName) : path;
}

Disk* Disk::mainEntry(const std::string& file) {
    mainEntry_ = file;
    return this;
}

std::string Disk::assetPath(const std::string& name) const {
    return Path::combine(content_->fullPath().c_str(), name.c_str());
}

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
    FolderGuard guard([] { return directory_info_create(diskDirectory().c_str()); }, directory_info_destroy, &root);
    if (!root) return nullptr;
    if (!root->exists()) root->create();
    return root->getDirectories(false);
}

Disk* disk_create(const char* name, const char* dir) {
    DirectoryInfo* folder = nullptr;
    FolderGuard guard([dir] { return directory_info_create(dir); }, directory_info_destroy, &folder);
    if (!folder) return nullptr;
    if (folder->exists()) {
        if (folder->blank() || !holds_any_file(folder)) return nullptr;
    } else if (!folder->create()) {
        return nullptr;
    }
    return lmp_new<Disk>(name, dir);
}

void disk_destroy(Disk* disk) { lmp_delete(disk); }

std::string disk_folder_name(const std::string& title) {
    std::string name = title;
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (name.size() > FOLDER_NAME_BYTES) {
        std::size_t cut = FOLDER_NAME_BYTES;
        // Back off over continuation bytes to the start of the character cut.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    if (name.empty() || name == "." || name == "..") name = "_";
    return name;
}
