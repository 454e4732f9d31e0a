/*
 * Joins and splits path strings, and asks the system or the platform layer about the files they
 * name. The file operations convert their UTF-8 arguments to the system's encoding at each call,
 * and documentPath converts its answer back. The splits build on one another: splitFullFilename
 * runs splitFilename and then splitBaseFilename, and ensureDirectoryExists uses splitFilename to
 * climb to a parent that exists. No state is kept between calls.
 */
#include "path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "encoding.h"
#include "platform.h"

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string Path::documentPath() { return Encoding::fromOs(platform_document_path().c_str()); }

void Path::uniform(std::string& path) { platform_uniform_separators(path); }

std::string Path::combine(const char* a, const char* b) {
    std::string result = a;
    if (result.empty()) return b;
    // An empty b adds no slash, so "a" and "" give "a"; "a/" and "/b" both keep theirs and give
    // "a//b".
    if (!is_separator(result.back()) && *b && !is_separator(*b)) result += '/';
    return result += b;
}

bool Path::equal(const char* a, const char* b) {
    return platform_equal(Encoding::toOs(a).c_str(), Encoding::toOs(b).c_str());
}

bool Path::isParentOf(const char* a, const char* b) {
    return platform_is_parent_of(Encoding::toOs(a).c_str(), Encoding::toOs(b).c_str());
}

bool Path::existsFile(const char* path) {
    struct stat info;
    // stat follows links, so a link to a folder is no file here and a dangling link counts as
    // missing.
    return stat(Encoding::toOs(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool Path::existsDirectory(const char* path) {
    DIR* dir = opendir(Encoding::toOs(path).c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

bool Path::exists(const char* path) { return existsFile(path) || existsDirectory(path); }

bool Path::copyFile(const char* src, const char* dst) {
    return platform_copy_file(Encoding::toOs(src).c_str(), Encoding::toOs(dst).c_str());
}

bool Path::copyDirectory(const char* src, const char* dst) {
    return platform_copy_directory(Encoding::toOs(src).c_str(), Encoding::toOs(dst).c_str());
}

bool Path::removeFile(const char* path, bool toTrash) {
    return platform_remove_file(Encoding::toOs(path).c_str(), toTrash);
}

bool Path::removeDirectory(const char* path, bool toTrash) {
    return platform_remove_directory(Encoding::toOs(path).c_str(), toTrash);
}

// Recursion makes the levels from the top down: with only /a present, /a/b/c asks for /a/b/, which
// finds /a/, and then /a/b/ and /a/b/c are made in turn.
bool Path::ensureDirectoryExists(const char* dir) {
    if (!*dir) return false;
    if (existsDirectory(dir)) return true;
    std::string name, parent;
    splitFilename(dir, name, parent);
    // The parent of "/" is "/" itself, which exists, so the recursion ends
    // there or at the empty string.
    if (!ensureDirectoryExists(parent.c_str())) return false;
    platform_make_directory(Encoding::toOs(dir).c_str());
    return true;
}

void Path::splitFilename(const std::string& qualifiedName, std::string& outName, std::string& outPath) {
    std::string copy = qualifiedName;
    uniform(copy);
    // In a/b/c.txt this is index 3, giving c.txt and a/b/. For "/" it is 0, and the i != 0 test
    // below keeps i - 1 from wrapping round.
    std::size_t i = copy.rfind('/');
    // One trailing slash is stepped over, so a/b/ names the folder b/.
    if (i != std::string::npos && i == copy.size() - 1 && i != 0) i = copy.rfind('/', i - 1);
    if (i == std::string::npos) {
        outPath.clear();
        outName = qualifiedName;
        return;
    }
    outName = copy.substr(i + 1);
    outPath = copy.substr(0, i + 1);
}

// A leading dot counts too: .profile gives an empty base and the extension profile.
void Path::splitBaseFilename(const std::string& fullName, std::string& outBase, std::string& outExtension) {
    std::size_t dot = fullName.rfind('.');
    if (dot == std::string::npos) {
        outExtension.clear();
        outBase = fullName;
        return;
    }
    // Assigning the extension first keeps it right when fullName is outBase.
    outExtension = fullName.substr(dot + 1);
    outBase = fullName.substr(0, dot);
}

void Path::splitFullFilename(const std::string& qualifiedName, std::string& outBase, std::string& outExtension,
                             std::string& outPath) {
    std::string name;
    // The folder comes off first, so a dot in it is not taken for the extension: a.b/c gives base
    // c, no extension and path a.b/.
    splitFilename(qualifiedName, name, outPath);
    splitBaseFilename(name, outBase, outExtension);
}
