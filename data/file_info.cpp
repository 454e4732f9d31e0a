/*
 * Describes files and folders by path, acts on them, and lists what a folder holds. Each object
 * keeps its full path with the parts split from it, and asks the system afresh for existence, size
 * or contents. Paths are kept in the program's own encoding and pass through os() on their way to
 * a system call, while names read from a folder come back through Encoding::fromOs. Listings walk
 * the folder with for_each_entry, make one object for each accepted entry and hand it to a
 * collection, which destroys its items when it is destroyed itself.
 */
#include "file_info.h"

#include <dirent.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "encoding.h"
#include "lmp_interpreter.h"
#include "path.h"
#include "platform.h"
#include "wildcard.h"

namespace {

std::string os(const std::string& path) { return Encoding::toOs(path.c_str()); }

// The size of an open stream by seeking to its end and back; nothing for a
// stream that cannot seek (a pipe, a terminal).
std::optional<long> stream_size(FILE* file) {
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return std::nullopt;
    long size = ftell(file);
    fseek(file, here, SEEK_SET);
    if (size < 0) return std::nullopt;
    return size;
}

// True for "", "." and "..", but not for ".git" or "...". Without this test a recursive walk would
// enter the folder itself and its parent again and again.
bool is_dot_entry(const char* name) {
    return name[0] == '\0' || (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')));
}

// Calls visit(name, type) for each entry of the folder but "." and "..",
// in the order the system lists them; a folder that cannot be opened has
// none. The folder is closed before the walk returns, but a visit may walk
// a sub-folder while it is still open.
template <typename Visit>
void for_each_entry(const std::string& folder, Visit visit) {
    DIR* dir = opendir(os(folder).c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        // The name belongs to the open folder and lasts until its next readdir. A visit that walks
        // a sub-folder opens a separate DIR, so its own name stays valid meanwhile.
        if (!is_dot_entry(entry->d_name)) visit(entry->d_name, entry->d_type);
    }
    closedir(dir);
}

// The pieces between the ";" separators, empty ones dropped, not trimmed.
std::vector<std::string> split_patterns(const char* pattern) {
    std::vector<std::string> pieces;
    std::string piece;
    // A null pattern counts as an empty one and gives no pieces. "*.png;;*.jpg" gives two pieces,
    // and "a; b" gives "a" and " b" with its space.
    for (const char* c = pattern ? pattern : ""; *c; ++c) {
        if (*c != ';') {
            piece += *c;
        } else if (!piece.empty()) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

// Names and patterns compare as code points; one that is not well-formed
// UTF-8 compares byte by byte instead, so the listing goes on.
bool name_matches(const std::string& name, const std::string& pattern) {
    std::optional<std::wstring> wide_name = Encoding::toWide(name.c_str());
    std::optional<std::wstring> wide_pattern = Encoding::toWide(pattern.c_str());
    if (wide_name && wide_pattern) return io_text_match_wildcard(wide_name->c_str(), wide_pattern->c_str());
    return wildcard_match(name.c_str(), pattern.c_str());
}

bool accepted(const char* os_name, const std::vector<std::string>& patterns) {
    // No pieces means no filter, so a null pattern, "" and ";" all accept every name.
    if (patterns.empty()) return true;
    std::string name = Encoding::fromOs(os_name);
    for (const std::string& pattern : patterns) {
        if (name_matches(name, pattern)) return true;
    }
    return false;
}

class FileInfoImpl : public FileInfo {
public:
    // The parts are split once, here, and answered from the stored strings afterwards. A method
    // that changes full_ must therefore bring the affected parts up to date, as rename does.
    explicit FileInfoImpl(const char* path) : full_(path) { Path::splitFullFilename(full_, name_, ext_, parent_); }
    FileInfoImpl(const FileInfoImpl&) = default;

    const std::string& fullPath() const override { return full_; }
    const std::string& parentPath() const override { return parent_; }
    const std::string& fileName() const override { return name_; }
    const std::string& extName() const override { return ext_; }

    bool exists() const override { return Path::existsFile(full_.c_str()); }

    bool create() override {
        // An existing file counts as created and must be left before the fopen, since mode "wb"
        // would empty it.
        if (exists()) return true;
        FILE* file = fopen(os(full_).c_str(), "wb");
        if (!file) return false;
        return fclose(file) == 0;
    }

    bool remove(bool toTrash) override { return Path::removeFile(full_.c_str(), toTrash); }

    bool rename(const char* newName) override {
        // The new name comes without an extension, and the present one is put back: "notes" for a
        // file with extension "txt" becomes "notes.txt". newName must not be null.
        std::string target = std::string(newName) + "." + ext_;
        std::string moved = Path::combine(parent_.c_str(), target.c_str());
        if (!platform_move_file(os(full_).c_str(), os(moved).c_str())) return false;
        // Changed only after the move has succeeded, so a failed rename leaves the object on the
        // old path. The folder and extension stay the same and need no update.
        full_ = moved;
        name_ = newName;
        return true;
    }

    bool copyTo(const char* destination) override { return Path::copyFile(full_.c_str(), destination); }

    bool blank() override {
        FILE* file = fopen(os(full_).c_str(), "rb");
        if (!file) return false;
        std::optional<long> size = stream_size(file);
        fclose(file);
        // A file that is missing, or whose size cannot be measured, is not blank; only a known
        // size of 0 is.
        return size && *size == 0;
    }

    // A new object on each call, to be given back through directory_info_destroy.
    DirectoryInfo* parent() const override { return directory_info_create(parent_.c_str()); }

    std::string readAll() const override {
        if (!exists()) return std::string();
        FILE* file = fopen(os(full_).c_str(), "rb");
        if (!file) return std::string();
        std::optional<long> size = stream_size(file);
        std::string text;
        if (size) {
            text.resize(static_cast<std::size_t>(*size));
            // fread may deliver less than the measured size, so the text is cut to the bytes that
            // arrived. The return below then ends it at its first zero byte, if it has one.
            text.resize(fread(text.data(), 1, text.size(), file));
        }
        fclose(file);
        return text.substr(0, text.find('\0'));
    }

private:
    std::string full_, parent_, name_, ext_;
};

class DirectoryInfoImpl : public DirectoryInfo {
public:
    explicit DirectoryInfoImpl(const char* path) : full_(path) { Path::splitFilename(full_, name_, parent_); }
    DirectoryInfoImpl(const DirectoryInfoImpl&) = default;

    const std::string& fullPath() const override { return full_; }
    const std::string& parentPath() const override { return parent_; }
    const std::string& dirName() const override { return name_; }

    bool exists() const override { return Path::existsDirectory(full_.c_str()); }

    bool create() override { return exists() || platform_make_directory(os(full_).c_str()); }

    bool remove(bool toTrash) override {
        platform_accredit_directory(os(full_).c_str());
        return Path::removeDirectory(full_.c_str(), toTrash);
    }

    bool rename(const char* newName) override {
        // The new name is used whole; unlike a file's rename, no extension is added.
        std::string moved = Path::combine(parent_.c_str(), newName);
        if (!platform_move_directory(os(full_).c_str(), os(moved).c_str())) return false;
        full_ = moved;
        name_ = newName;
        return true;
    }

    bool copyTo(const char* destination) override { return Path::copyDirectory(full_.c_str(), destination); }

    bool blank() override {
        DIR* dir = opendir(os(full_).c_str());
        // A folder that cannot be opened, for instance because it does not exist, counts as blank,
        // whereas a missing file does not.
        if (!dir) return true;
        bool empty = true;
        while (const dirent* entry = readdir(dir)) {
            // One regular file or real sub-folder settles the answer, so the loop stops there.
            // Entries of other types, such as symbolic links, do not count.
            if (entry->d_type == DT_REG || (entry->d_type == DT_DIR && !is_dot_entry(entry->d_name))) {
                empty = false;
                break;
            }
        }
        closedir(dir);
        return empty;
    }

    FileInfos* getFiles(const char* pattern, bool recursive) const override {
        FileInfos* files = file_infos_create();
        // The pattern is split once and the pieces are shared by the whole walk. The result is
        // null when the collection cannot be made; a folder that cannot be opened gives an empty
        // one.
        if (files) listFiles(full_, split_patterns(pattern), recursive, files);
        return files;
    }

    DirectoryInfos* getDirectories(bool recursive) override {
        DirectoryInfos* folders = directory_infos_create();
        if (folders) listDirectories(full_, recursive, folders);
        return folders;
    }

    DirectoryInfo* parent() const override { return directory_info_create(parent_.c_str()); }

private:
    // Depth first: a sub-folder is walked at its entry, before the next one.
    static void listFiles(const std::string& folder, const std::vector<std::string>& patterns, bool recursive,
                          FileInfos* out) {
        for_each_entry(folder, [&](const char* name, unsigned char type) {
            std::string path = Path::combine(folder.c_str(), Encoding::fromOs(name).c_str());
            // Patterns test a file's bare name and do not hold back sub-folders: with "*.png" a
            // folder "old" is still walked. A symbolic link has a type of its own, so it is
            // neither listed nor followed, and a link back to a parent cannot make the walk
            // endless.
            if (type == DT_REG && accepted(name, patterns)) {
                if (FileInfo* item = file_info_create(path.c_str())) out->add(item);
            } else if (type == DT_DIR && recursive) {
                listFiles(path, patterns, recursive, out);
            }
        });
    }

    static void listDirectories(const std::string& folder, bool recursive, DirectoryInfos* out) {
        for_each_entry(folder, [&](const char* name, unsigned char type) {
            if (type != DT_DIR) return;
            std::string path = Path::combine(folder.c_str(), Encoding::fromOs(name).c_str());
            // A folder is added before the folders inside it, so a parent comes ahead of its
            // children in the result.
            if (DirectoryInfo* item = directory_info_create(path.c_str())) out->add(item);
            if (recursive) listDirectories(path, recursive, out);
        });
    }

    std::string full_, parent_, name_;
};

// The collections of both kinds: Item is the interface held, Destroy the
// factory's destroy function for one item.
template <typename Base, typename Item, void (*Destroy)(Item*)>
class InfosImpl : public Base {
public:
    // The collection owns its items, so pointers taken from it end with it. A caller that wants to
    // keep them calls clear(false) first, which forgets the items without destroying them.
    ~InfosImpl() override { clear(true); }

    void clear(bool destroyItems) override {
        if (destroyItems) {
            for (Item* item : items_) Destroy(item);
        }
        items_.clear();
    }
    void add(Item* item) override { items_.push_back(item); }
    Item* at(int index) override {
        // A negative index, or one at or past the count, gives null: with 3 items only 0 to 2
        // answer an item.
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    int count() const override { return static_cast<int>(items_.size()); }
    void foreach(std::function<void(const Item*)> visit) const override {
        for (const Item* item : items_) visit(item);
    }
    void foreach(std::function<void(Item*)> visit) override {
        // The visit must not add to or clear this collection, because changing the vector would
        // invalidate the running loop.
        for (Item* item : items_) visit(item);
    }

private:
    std::vector<Item*> items_;
};

using FileInfosImpl = InfosImpl<FileInfos, FileInfo, file_info_destroy>;
using DirectoryInfosImpl = InfosImpl<DirectoryInfos, DirectoryInfo, directory_info_destroy>;

template <typename T>
void destroy(T* object) {
    lmp_delete(object);
}

}  // namespace

// Objects made by these factories come from lmp_new and must go back through the matching destroy
// function, which uses lmp_delete, not through plain delete.
FileInfo* file_info_create(const char* path) { return lmp_new<FileInfoImpl>(path); }
void file_info_destroy(FileInfo* info) { destroy(info); }
DirectoryInfo* directory_info_create(const char* path) { return lmp_new<DirectoryInfoImpl>(path); }
void directory_info_destroy(DirectoryInfo* info) { destroy(info); }
FileInfos* file_infos_create() { return lmp_new<FileInfosImpl>(); }
void file_infos_destroy(FileInfos* infos) { destroy(infos); }
DirectoryInfos* directory_infos_create() { return lmp_new<DirectoryInfosImpl>(); }
void directory_infos_destroy(DirectoryInfos* infos) { destroy(infos); }

FileInfo* file_info_copy(const FileInfo* info) {
    // The cast gives null for a null pointer and for an object of another implementing class, and
    // the copy is then null too. Otherwise the stored strings are copied as they stand, without
    // splitting the path again.
    auto* impl = dynamic_cast<const FileInfoImpl*>(info);
    return impl ? lmp_new<FileInfoImpl>(*impl) : nullptr;
}

DirectoryInfo* directory_info_copy(const DirectoryInfo* info) {
    auto* impl = dynamic_cast<const DirectoryInfoImpl*>(info);
    return impl ? lmp_new<DirectoryInfoImpl>(*impl) : nullptr;
}

// name_matches calls this for well-formed names, so a change here also changes which files
// getFiles lists.
bool io_text_match_wildcard(const wchar_t* name, const wchar_t* pattern) { return wildcard_match(name, pattern); }
