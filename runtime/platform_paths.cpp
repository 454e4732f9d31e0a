#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform.h"

std::string platform_bin_path;

bool platform_make_directory(const char* path) { return path && mkdir(path, 0777) == 0; }

void platform_accredit_directory(const char*) {}

std::string platform_this_path() {
    size_t slash = platform_bin_path.rfind('/');
    if (slash == std::string::npos) return platform_bin_path;
    return platform_bin_path.substr(0, slash + 1);
}

void platform_set_current_directory(const char* path) {
    // No result: a folder that cannot be entered leaves the working
    // directory as it was.
    if (path) (void)!chdir(path);
}

void platform_uniform_separators(std::string& path) { std::replace(path.begin(), path.end(), '\\', '/'); }

std::string platform_get_current_directory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return std::string();
    return buffer;
}

bool platform_equal(const char* a, const char* b) {
    if (!a || !b) return false;
    return std::filesystem::path(a) == std::filesystem::path(b);
}

// Lexical walk up the child's ancestors, the child itself first. It ends
// where no parent is left or taking it no longer changes the path ("/" is
// its own parent).
bool platform_is_parent_of(const char* parent, const char* child) {
    if (!parent || !child) return false;
    std::filesystem::path ancestor(parent);
    std::filesystem::path current(child);
    for (;;) {
        if (ancestor == current) return true;
        std::filesystem::path up = current.parent_path();
        if (up.empty() || up == current) return false;
        current = up;
    }
}

// Appending the relative path keeps its last character, so a trailing
// separator survives without a rule of its own. When the working directory
// cannot be determined the path stays relative rather than gaining a root
// it never had.
bool platform_resolves_inside(const char* path, const char* folder) {
    if (!path || !folder || !*path || !*folder) return false;
    std::error_code error;
    std::filesystem::path root = std::filesystem::canonical(folder, error);
    if (error) return false;
    std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error || target == root) return false;
    return std::mismatch(root.begin(), root.end(), target.begin(), target.end()).first == root.end();
}

std::string platform_absolute_of(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string result = platform_get_current_directory();
    if (result.empty()) return path;
    if (result.back() != '/') result += '/';
    return result + path;
}
