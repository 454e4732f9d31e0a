// ZIP reading from arbitrary archive bytes: every entry extracted below a
// scratch folder, with and without a password. Nothing may land outside
// the folder, and no entry larger than the cap may be read into memory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bytes.h"
#include "zip_archive.h"

namespace {

std::string scratch() { return "/tmp/orvane_fuzz_zip_" + std::to_string(getpid()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string base = scratch();
    std::string archive = base + ".zip", folder = base + "/out";
    std::FILE* file = std::fopen(archive.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    for (const char* password : {"", "password"}) {
        Archive* zip = zip_create();
        zip->password(password);
        if (zip->open(archive.c_str(), false, false)) {
            Bytes* out = bytes_create();
            zip->unpackToBytes(nullptr, out);
            if (out->getSize() > ZIP_MAX_ENTRY_SIZE) __builtin_trap();
            bytes_destroy(out);
            zip->unpackToDir(folder.c_str(), nullptr);
        }
        zip_destroy(zip);
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(base, ignored))
        if (entry.path().filename() != "out") __builtin_trap();
    std::filesystem::remove_all(base, ignored);
    std::remove(archive.c_str());
    return 0;
}
