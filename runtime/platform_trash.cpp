#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform.h"
#include "platform_home.h"

static bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool exists_without_following(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The first trash that exists with both of its folders; they are never
// created here. Empty when there is none.
static std::string find_trash() {
    static const char* const candidates[] = {".local/share/Trash/", ".trash/", "root/.local/share/Trash/"};
    std::string home = platform_home_path();
    for (const char* candidate : candidates) {
        std::string trash = home + candidate;
        if (is_directory(trash))
            return is_directory(trash + "info/") && is_directory(trash + "files/") ? trash : std::string();
    }
    return std::string();
}

static std::string escaped_path(const std::string& path) {
    char* escaped = g_uri_escape_string(path.c_str(), "!*'();:@&=+$,/?#[]", TRUE);
    std::string result = escaped;
    g_free(escaped);
    return result;
}

static std::string deletion_date() {
    time_t now = time(nullptr);
    struct tm local;
    char text[80] = "";
    if (localtime_r(&now, &local)) strftime(text, sizeof text, "%FT%T", &local);
    return text;
}

// Readers restore the entry to this path, so it is recorded absolute.
static std::string info_text(const char* path) {
    return "[Trash Info]\nPath=" + escaped_path(platform_absolute_of(path)) + "\nDeletionDate=" + deletion_date() +
           "\n";
}

// A folder given as "dir/" is named by its last element all the same.
static std::string base_name(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// photo.png, photo.2.png, photo.3.png ...; notes, notes.2 ...
static std::string candidate_name(const std::string& name, long counter) {
    if (counter < 2) return name;
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    return base + "." + std::to_string(counter) + extension;
}

// An entry name is taken by creating its information file exclusively, so
// two moves can never share one. Returns the open file, or -1 when no name
// could be reserved.
static int reserve_entry(const std::string& trash, const std::string& name, std::string& entry) {
    for (long counter = 1;; ++counter) {
        entry = candidate_name(name, counter);
        if (exists_without_following(trash + "files/" + entry)) continue;
        std::string info = trash + "info/" + entry + ".trashinfo";
        int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

static bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += size_t(written);
    }
    return true;
}

// The information file is complete before the entry moves, so a trash never
// holds an entry that cannot be restored; any failure undoes the
// reservation and leaves the path where it was.
bool platform_remove_to_trash_bin(const char* path) {
    if (!path) return false;
    std::string name = base_name(path);
    std::string trash = find_trash();
    if (name.empty() || trash.empty()) return false;
    std::string entry;
    int fd = reserve_entry(trash, name, entry);
    if (fd < 0) return false;
    std::string info = trash + "info/" + entry + ".trashinfo";
    bool written = write_all(fd, info_text(path));
    written = close(fd) == 0 && written;
    if (written && rename(path, (trash + "files/" + entry).c_str()) == 0) return true;
    unlink(info.c_str());
    return false;
}
