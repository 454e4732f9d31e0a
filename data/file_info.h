#pragma once
// Descriptions of one path on the file system, a file (FileInfo) or a folder
// (DirectoryInfo), holding nothing open and caching nothing: every query
// asks the file system again, and only a successful rename changes an
// object. Objects and the collections that listings return are made and
// destroyed through the factory functions below, in the wrapper's memory.
#include <functional>
#include <string>

class DirectoryInfo;
class FileInfos;
class DirectoryInfos;

class FileInfo {
public:
    virtual ~FileInfo() {}

    virtual const std::string& fullPath() const = 0;
    // The directory part, ending in a slash, or empty.
    virtual const std::string& parentPath() const = 0;
    // The name without its extension.
    virtual const std::string& fileName() const = 0;
    // After the last dot of the name, without the dot; empty without a dot.
    virtual const std::string& extName() const = 0;

    virtual bool exists() const = 0;
    // An existing file counts as made and is left alone; parents are not made.
    virtual bool create() = 0;
    virtual bool remove(bool toTrash) = 0;
    // newName is a base name: the extension stays, the dot always written.
    virtual bool rename(const char* newName) = 0;
    // destination is the full path of the copy; an existing file is replaced.
    virtual bool copyTo(const char* destination) = 0;
    // True for an existing file of zero bytes.
    virtual bool blank() = 0;
    virtual DirectoryInfo* parent() const = 0;
    // The text up to the file's first zero byte; empty when unreadable.
    virtual std::string readAll() const = 0;
};

class DirectoryInfo {
public:
    virtual ~DirectoryInfo() {}

    virtual const std::string& fullPath() const = 0;
    virtual const std::string& parentPath() const = 0;
    // Keeps a trailing slash the path had.
    virtual const std::string& dirName() const = 0;

    virtual bool exists() const = 0;
    // One level only.
    virtual bool create() = 0;
    // A folder that cannot be opened counts as removed.
    virtual bool remove(bool toTrash) = 0;
    virtual bool rename(const char* newName) = 0;
    virtual bool copyTo(const char* destination) = 0;
    // No regular file and no sub-folder inside; true for a missing folder.
    virtual bool blank() = 0;
    // The regular files whose names match one of the ";"-separated wildcard
    // patterns (null or empty: every file), in the order the system lists
    // them; with recursive, a sub-folder's files stand where its entry came.
    virtual FileInfos* getFiles(const char* pattern, bool recursive) const = 0;
    // The sub-folders, each before the folders inside it.
    virtual DirectoryInfos* getDirectories(bool recursive) = 0;
    virtual DirectoryInfo* parent() const = 0;
};

// Ordered collections that own their items: destroying one destroys what it
// still holds; clear(false) lets the items go without destroying them.
class FileInfos {
public:
    virtual ~FileInfos() {}
    virtual void clear(bool destroyItems) = 0;
    virtual void add(FileInfo* item) = 0;
    virtual FileInfo* at(int index) = 0;
    virtual int count() const = 0;
    virtual void foreach(std::function<void(const FileInfo*)> visit) const = 0;
    virtual void foreach(std::function<void(FileInfo*)> visit) = 0;
};

class DirectoryInfos {
public:
    virtual ~DirectoryInfos() {}
    virtual void clear(bool destroyItems) = 0;
    virtual void add(DirectoryInfo* item) = 0;
    virtual DirectoryInfo* at(int index) = 0;
    virtual int count() const = 0;
    virtual void foreach(std::function<void(const DirectoryInfo*)> visit) const = 0;
    virtual void foreach(std::function<void(DirectoryInfo*)> visit) = 0;
};

// Null only when memory cannot be had. Paths and objects must not be null.
FileInfo* file_info_create(const char* path);
void file_info_destroy(FileInfo* info);
DirectoryInfo* directory_info_create(const char* path);
void directory_info_destroy(DirectoryInfo* info);
FileInfos* file_infos_create();
void file_infos_destroy(FileInfos* infos);
DirectoryInfos* directory_infos_create();
void directory_infos_destroy(DirectoryInfos* infos);

// Copies of the same kind of object (null for another implementation), for
// the script values' clone callbacks.
FileInfo* file_info_copy(const FileInfo* info);
DirectoryInfo* directory_info_copy(const DirectoryInfo* info);

// The file-name wildcard rules over code points: `*` any run, `?` one
// character or none, the whole name against the whole pattern, case
// counting.
bool io_text_match_wildcard(const wchar_t* name, const wchar_t* pattern);
