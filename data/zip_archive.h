#pragma once
// ZIP archives through minizip: the one kind of Archive. An object either
// writes (a new archive, or entries added to an existing one) or reads
// (entries into buffers, files or a whole folder), never both at once.
#include <cstdint>
#include <string>

#include "archive.h"

constexpr unsigned ZIP_ARCHIVE_TYPE = 23120;  // 'ZP'
// Entries larger than this are neither written nor read into memory.
constexpr std::uint64_t ZIP_MAX_ENTRY_SIZE = std::uint64_t{1} << 30;

class Zip : public Archive {
public:
    Zip() = default;
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    ~Zip() override;

    unsigned type() const override { return ZIP_ARCHIVE_TYPE; }
    bool open(const char* path, bool write, bool append) override;
    // False when nothing was open, or when finishing the archive failed.
    bool close() override;
    const char* password() const override;
    void password(const char* password) override;
    bool packFromBytes(const char* entry, Bytes* data) override;
    bool packFromFile(const char* entry, const char* path, void* pather) override;
    // False for a missing or oversized entry, a wrong or missing password
    // and damaged data.
    bool unpackToBytes(const char* entry, Bytes* out) override;
    bool unpackToFile(const char* entry, const char* path, void* pather) override;
    // Entries that would land outside `dir` are skipped; false when an entry
    // could not be read or written.
    bool unpackToDir(const char* dir, void* pather) override;

    // Whether an archive is open for reading: what UNPACK needs.
    bool openForReading() const { return !writing_ && reader_; }
    // The settings of another object, without its open archive.
    void copySettings(const Zip& other);

private:
    bool packData(const char* entry, const unsigned char* data, std::size_t size);
    bool extractOne(const std::string& name, const std::string& root, const std::string& target, Bytes* buffer);

    void* writer_ = nullptr;
    void* reader_ = nullptr;
    bool writing_ = true;
    std::string path_;
    // The archive's length when it was opened for reading: no entry's data
    // reach past it.
    std::uint64_t size_ = 0;
    std::string password_;
    int level_ = 9;
};

// True for an entry name that stays inside the folder it is extracted to:
// not absolute, and no component of two dots, with either separator.
bool zip_entry_name_is_safe(const std::string& name);

// The registry's functions for kind 23120.
Archive* zip_create();
void zip_destroy(Archive* archive);
Archive* zip_clone(Archive* archive);
