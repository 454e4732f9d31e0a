#pragma once
// Operations on path strings; a class of static members only. Paths are
// UTF-8 with the slash as separator (a backslash is accepted on input).
// Nothing here normalises: ".", "..", repeated separators and letter case
// stay as written. The name operations (uniform, combine, the splits) never
// touch the file system; the others convert with Encoding::toOs first and
// report every failure as false.
#include <string>

class Path {
public:
    Path() = delete;

    // The user's documents folder, ending with a slash.
    static std::string documentPath();

    // Turns every backslash into a forward slash, in place; nothing else
    // changes.
    static void uniform(std::string& path);
    // a, then b, with one slash between them only when neither side already
    // has a separator at the joint; an empty a gives b unchanged. Neither
    // may be null.
    static std::string combine(const char* a, const char* b);

    static bool equal(const char* a, const char* b);
    static bool isParentOf(const char* a, const char* b);

    // A non-directory that stat finds (files, devices, pipes, links to them).
    static bool existsFile(const char* path);
    // A folder that opendir can open: an unreadable folder counts as missing.
    static bool existsDirectory(const char* path);
    static bool exists(const char* path);

    static bool copyFile(const char* src, const char* dst);
    static bool copyDirectory(const char* src, const char* dst);
    static bool removeFile(const char* path, bool toTrash);
    static bool removeDirectory(const char* path, bool toTrash);
    // Makes dir and its missing parents. A relative path is made only below
    // a first component that exists. True once the parents exist, even when
    // the last level could not be made: callers that must know ask
    // existsDirectory.
    static bool ensureDirectoryExists(const char* dir);

    // Name and directory part: the directory part keeps its trailing slash
    // (a/b/ of a/b/c.txt); a name that ended in one slash keeps it (b/ of
    // a/b/). Backslashes come out as slashes, except in a name returned
    // whole because the path had no other separator.
    static void splitFilename(const std::string& qualifiedName, std::string& outName, std::string& outPath);
    // At the last dot of the whole string: archive.tar.gz gives archive.tar
    // and gz; no dot gives an empty extension.
    static void splitBaseFilename(const std::string& fullName, std::string& outBase, std::string& outExtension);
    static void splitFullFilename(const std::string& qualifiedName, std::string& outBase, std::string& outExtension,
                                  std::string& outPath);
};
