#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform.h"

namespace fs = std::filesystem;

static bool rename_path(const char* from, const char* to) {
    if (!from || !to) return false;
    std::error_code error;
    fs::rename(from, to, error);
    return !error;
}

bool platform_move_directory(const char* from, const char* to) { return rename_path(from, to); }

bool platform_move_file(const char* from, const char* to) { return rename_path(from, to); }

// A copy whose target lies inside its own source would keep finding the
// files it has just written; it is refused before anything is written.
static bool target_inside_source(const fs::path& source, const fs::path& target) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(target, error);
    if (error) return true;
    auto mismatch = std::mismatch(source.begin(), source.end(), resolved.begin(), resolved.end());
    return mismatch.first == source.end();
}

// The source is resolved once, so a link named as the source is copied as
// what it points to; links inside the tree are copied as links, which keeps
// a link to an ancestor from making the copy endless.
static bool copy_tree(const char* from, const char* to) {
    if (!from || !to) return false;
    std::error_code error;
    fs::path source = fs::canonical(from, error);
    if (error || target_inside_source(source, to)) return false;
    fs::copy(source, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
             error);
    return !error;
}

bool platform_copy_directory(const char* from, const char* to) { return copy_tree(from, to); }

bool platform_copy_file(const char* from, const char* to) { return copy_tree(from, to); }

bool platform_remove_file(const char* path, bool toTrash) {
    if (!path) return false;
    if (toTrash && platform_remove_to_trash_bin(path)) return true;
    return unlink(path) == 0;
}

// A regular file that cannot be opened for reading stays where it is; other
// kinds of entry (links, pipes, sockets, devices) are unlinked without being
// opened, so nothing outside the tree is touched and nothing blocks.
static void remove_leaf_at(int dir, const char* name, const struct stat& st) {
    if (S_ISREG(st.st_mode)) {
        int file = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) return;
        close(file);
    }
    unlinkat(dir, name, 0);
}

// The names are read before any is removed: a listing that changes while
// it is read may skip entries on some file systems.
static std::vector<std::string> list_entries(int fd) {
    std::vector<std::string> names;
    int listing = dup(fd);
    DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
    if (!dir) {
        if (listing >= 0) close(listing);
        return names;
    }
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

struct OpenFolder {
    int fd;
    std::string name;  // in the folder below it on the stack
    std::vector<std::string> entries;
};

static bool enter_folder(std::vector<OpenFolder>& open, int parent, const std::string& name) {
    int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    open.push_back({fd, name, list_entries(fd)});
    return true;
}

// Walks by descriptor, never by built path, so depth is bounded neither by
// a path buffer nor by the native stack, and a renamed or replaced entry
// cannot lead the walk elsewhere. False when the folder could not be opened
// or entries were left in it.
static bool remove_tree_at(int parent, const char* name) {
    std::vector<OpenFolder> open;
    if (!enter_folder(open, parent, name)) return false;
    for (;;) {
        OpenFolder& top = open.back();
        if (!top.entries.empty()) {
            std::string child = std::move(top.entries.back());
            top.entries.pop_back();
            struct stat st;
            if (fstatat(top.fd, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISDIR(st.st_mode))
                enter_folder(open, top.fd, child);
            else
                remove_leaf_at(top.fd, child.c_str(), st);
            continue;
        }
        close(top.fd);
        std::string done = std::move(top.name);
        open.pop_back();
        bool removed = unlinkat(open.empty() ? parent : open.back().fd, done.c_str(), AT_REMOVEDIR) == 0;
        if (open.empty()) return removed;
    }
}

// A folder that does not exist counts as removed. A path that names a link
// or anything else that is not a folder is left alone and reported.
bool platform_remove_directory(const char* path, bool toTrash) {
    if (!path) return false;
    if (toTrash && platform_remove_to_trash_bin(path)) return true;
    struct stat st;
    if (lstat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISDIR(st.st_mode)) return false;
    return remove_tree_at(AT_FDCWD, path);
}
