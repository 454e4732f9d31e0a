#include "zip_archive.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include "bytes.h"
#include "encoding.h"
#include "file.h"
#include "file_replace.h"
#include "lmp_interpreter.h"
#include "path.h"
#include "platform.h"
#include "zip_crypto.h"

namespace {

constexpr std::size_t NAME_BUFFER = 4096;
constexpr unsigned READ_CHUNK = 512;
constexpr uLong VERSION_MADE_BY = 36;
constexpr uLong UTF8_NAMES = 2048;
constexpr uLong ENCRYPTED = 1;
constexpr uLong SIZES_AFTER_DATA = 8;

struct BytesDeleter {
    void operator()(Bytes* b) const { bytes_destroy(b); }
};
using OwnedBytes = std::unique_ptr<Bytes, BytesDeleter>;

struct FileDeleter {
    void operator()(File* f) const { file_destroy(f); }
};
using OwnedFile = std::unique_ptr<File, FileDeleter>;

// The real path of the deepest folder of `path` that exists, so that a
// folder reached through a symbolic link is seen where it really is.
std::string real_existing_folder(std::string path) {
    while (!path.empty()) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string result(real);
            std::free(real);
            return result;
        }
        std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) return std::string();
        path.erase(slash == 0 ? 1 : slash);
        if (path == "/") break;
    }
    char* real = realpath(path.empty() ? "." : path.c_str(), nullptr);
    std::string result(real ? real : "");
    std::free(real);
    return result;
}

bool is_within(const std::string& root, const std::string& path) {
    if (root.empty() || path.empty()) return false;
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The archive's length, 0 when it cannot be told.
std::uint64_t length_of(const std::string& osPath) {
    struct stat info {};
    return stat(osPath.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

}  // namespace

bool zip_entry_name_is_safe(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

Zip::~Zip() { close(); }

void Zip::copySettings(const Zip& other) {
    writing_ = other.writing_;
    path_ = other.path_;
    password_ = other.password_;
    level_ = other.level_;
}

bool Zip::open(const char* path, bool write, bool append) {
    close();
    writing_ = write;
    path_ = path ? path : "";
    std::string osPath = Encoding::toOs(path_.c_str());
    if (!writing_) {
        reader_ = unzOpen64(osPath.c_str());
        size_ = length_of(osPath);
        return reader_ != nullptr;
    }
    if (append) writer_ = zipOpen64(osPath.c_str(), APPEND_STATUS_ADDINZIP);
    if (!writer_) writer_ = zipOpen64(osPath.c_str(), APPEND_STATUS_CREATE);
    return writer_ != nullptr;
}

bool Zip::close() {
    if (writing_ && writer_) {
        int result = zipClose(writer_, nullptr);
        writer_ = nullptr;
        return result == ZIP_OK;
    }
    if (!writing_ && reader_) {
        int result = unzClose(reader_);
        reader_ = nullptr;
        return result == UNZ_OK;
    }
    return false;
}

const char* Zip::password() const { return password_.empty() ? nullptr : password_.c_str(); }

void Zip::password(const char* password) { password_ = password ? password : ""; }

namespace {

// Raw deflate of a whole buffer at `level`.
bool deflate_raw(const unsigned char* data, std::size_t size, int level, std::vector<unsigned char>& out) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&stream, size));
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

}  // namespace

// Every step's result counts: an entry that could not be written whole
// (no archive open, a full disk) answers false. With a password the entry
// is deflated and encrypted here and handed to minizip as raw data.
bool Zip::packData(const char* entry, const unsigned char* data, std::size_t size) {
    if (!writing_ || !writer_ || !entry || size > ZIP_MAX_ENTRY_SIZE) return false;
    zip_fileinfo info{};
    bool encrypted = password() != nullptr;
    uLong crc = crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size));
    std::vector<unsigned char> sealed;
    if (encrypted) {
        std::vector<unsigned char> deflated;
        if (!deflate_raw(data, size, level_, deflated)) return false;
        // Other tools compare the check byte with the CRC's high byte.
        sealed = zip_encrypt(password(), static_cast<std::uint8_t>(crc >> 24), deflated.data(), deflated.size());
        data = sealed.data();
    }
    std::size_t length = encrypted ? sealed.size() : size;
    if (zipOpenNewFileInZip4(writer_, entry, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level_,
                             encrypted ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, VERSION_MADE_BY,
                             UTF8_NAMES | (encrypted ? ENCRYPTED : 0)) != ZIP_OK)
        return false;
    bool written = length == 0 || zipWriteInFileInZip(writer_, data, static_cast<unsigned>(length)) == ZIP_OK;
    int closed = encrypted ? zipCloseFileInZipRaw64(writer_, size, crc) : zipCloseFileInZip(writer_);
    return closed == ZIP_OK && written;
}

bool Zip::packFromBytes(const char* entry, Bytes* data) {
    if (!data) return false;
    return packData(entry, data->data(), data->getSize());
}

bool Zip::packFromFile(const char* entry, const char* path, void* pather) {
    if (!writing_ || !writer_) return false;
    OwnedFile file(file_create());
    if (!file || !file->open(path, "rb", static_cast<FilePather*>(pather))) return false;
    long length = file->length();
    if (length < 0 || static_cast<std::uint64_t>(length) > ZIP_MAX_ENTRY_SIZE) return false;
    std::vector<unsigned char> content(static_cast<std::size_t>(length));
    bool read = file->read(reinterpret_cast<char*>(content.data()), content.size()) == content.size();
    file->close();
    return read && packData(entry, content.data(), content.size());
}

namespace {

// Reads the current entry through minizip, the declared size bounding
// what is read whatever the data inflate to; closing checks the CRC.
bool read_plain(unzFile reader, const unz_file_info64& info, Bytes* out) {
    if (unzOpenCurrentFile(reader) != UNZ_OK) return false;
    char chunk[READ_CHUNK];
    int got = 0;
    bool fits = true;
    while ((got = unzReadCurrentFile(reader, chunk, sizeof chunk)) > 0) {
        fits = out->getSize() + static_cast<std::size_t>(got) <= info.uncompressed_size;
        if (!fits) break;
        out->pushBack(chunk, static_cast<std::size_t>(got));
    }
    bool closed = unzCloseCurrentFile(reader) == UNZ_OK;
    return got == 0 && fits && closed;
}

// An encrypted entry is read raw, decrypted and inflated here. The check
// byte is the CRC's high byte, or the time's when sizes follow the data.
// The raw data must lie inside the archive before a buffer of their
// claimed size is made.
bool read_encrypted(unzFile reader, std::uint64_t archiveSize, const std::string& password,
                    const unz_file_info64& info, Bytes* out) {
    if (password.empty() || info.compressed_size > ZIP_MAX_ENTRY_SIZE + ZIP_CRYPT_HEADER_SIZE) return false;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(reader, &method, &level, 1) != UNZ_OK) return false;
    ZPOS64_T start = unzGetCurrentFileZStreamPos64(reader);
    if (start > archiveSize || info.compressed_size > archiveSize - start) {
        unzCloseCurrentFile(reader);
        return false;
    }
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(info.compressed_size));
    int got = raw.empty() ? 0 : unzReadCurrentFile(reader, raw.data(), static_cast<unsigned>(raw.size()));
    bool closed = unzCloseCurrentFile(reader) == UNZ_OK;
    if (!closed || got != static_cast<int>(raw.size())) return false;
    auto check = static_cast<std::uint8_t>((info.flag & SIZES_AFTER_DATA) ? info.dosDate >> 8 : info.crc >> 24);
    if (!zip_decrypt(password.c_str(), check, raw)) return false;
    bool inflated = false;
    if (method == Z_DEFLATED)
        inflated = zip_inflate(raw.data(), raw.size(), -MAX_WBITS, info.uncompressed_size, out);
    else if (method == 0 && raw.size() == info.uncompressed_size)
        inflated = (out->pushBack(reinterpret_cast<const char*>(raw.data()), raw.size()), true);
    uLong crc = crc32(crc32(0L, Z_NULL, 0), out->data(), static_cast<uInt>(out->getSize()));
    return inflated && out->getSize() == info.uncompressed_size && crc == info.crc;
}

}  // namespace

bool Zip::unpackToBytes(const char* entry, Bytes* out) {
    if (writing_ || !reader_ || !out) return false;
    out->clear();
    if (entry && unzLocateFile(reader_, entry, 1) != UNZ_OK) return false;
    unz_file_info64 info{};
    char name[NAME_BUFFER] = {};
    if (unzGetCurrentFileInfo64(reader_, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.uncompressed_size > ZIP_MAX_ENTRY_SIZE) return false;
    bool read =
        (info.flag & ENCRYPTED) ? read_encrypted(reader_, size_, password_, info, out) : read_plain(reader_, info, out);
    if (!read) out->clear();
    return read;
}

bool Zip::unpackToFile(const char* entry, const char* path, void* pather) {
    if (writing_ || !reader_) return false;
    OwnedBytes buffer(bytes_create());
    if (!buffer || !unpackToBytes(entry, buffer.get())) return false;
    std::string target = Encoding::toOs(file_pather_apply(pather, path).c_str());
    return file_replace_contents(target, buffer->data(), buffer->getSize());
}

// One entry below the real folder `root`: skipped when it would land
// outside, a folder entry makes nothing. False when it should have been
// written and was not.
bool Zip::extractOne(const std::string& name, const std::string& root, const std::string& target, Bytes* buffer) {
    if (!zip_entry_name_is_safe(name)) return true;
    if (name.back() == '/' || name.back() == '\\') return true;
    std::string folder = folder_of(target);
    if (!is_within(root, real_existing_folder(folder))) return true;
    if (!unpackToBytes(name.c_str(), buffer)) return false;
    if (!Path::existsDirectory(folder.c_str())) Path::ensureDirectoryExists(folder.c_str());
    // Look again once the folders exist: a link planted meanwhile would
    // lead outside.
    if (!is_within(root, real_existing_folder(folder))) return true;
    return file_replace_contents(target, buffer->data(), buffer->getSize());
}

bool Zip::unpackToDir(const char* dir, void* pather) {
    if (writing_ || !reader_ || !dir) return false;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(reader_, &global) != UNZ_OK) return false;
    std::string base = dir;
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    // Folders are made from absolute paths: a relative one is made only
    // below a first component that exists.
    std::string mappedDir = platform_absolute_of(Encoding::toOs(file_pather_apply(pather, dir).c_str()));
    if (!Path::existsDirectory(mappedDir.c_str())) Path::ensureDirectoryExists(mappedDir.c_str());
    std::string root = real_existing_folder(mappedDir);
    OwnedBytes buffer(bytes_create());
    if (!buffer || root.empty()) return false;
    bool all = true;
    if (unzGoToFirstFile(reader_) != UNZ_OK) return global.number_entry == 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        unz_file_info64 info{};
        char name[NAME_BUFFER] = {};
        if (unzGetCurrentFileInfo64(reader_, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) == UNZ_OK) {
            std::string target =
                platform_absolute_of(Encoding::toOs(file_pather_apply(pather, (base + name).c_str()).c_str()));
            // Reading locates the first entry of the name; come back here
            // after it to walk on from this entry.
            unz64_file_pos position{};
            unzGetFilePos64(reader_, &position);
            all = extractOne(name, root, target, buffer.get()) && all;
            unzGoToFilePos64(reader_, &position);
        } else {
            all = false;
        }
        if (i + 1 < global.number_entry && unzGoToNextFile(reader_) != UNZ_OK) return false;
    }
    return all;
}

Archive* zip_create() { return lmp_new<Zip>(); }

void zip_destroy(Archive* archive) {
    auto* zip = static_cast<Zip*>(archive);
    lmp_delete(zip);
}

// The clone is not open: two objects never close one handle.
Archive* zip_clone(Archive* archive) {
    if (!archive) return nullptr;
    Zip* copy = lmp_new<Zip>();
    if (copy) copy->copySettings(*static_cast<Zip*>(archive));
    return copy;
}
