// The editing side's asset readers over arbitrary file contents: each kind
// loads the same file (a file of memory only). What loaded whole is saved
// into a scratch folder, and that file read again must give the same file
// back; what did not load whole must refuse to be saved.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "asset_kinds.h"
#include "lmp_interpreter.h"

namespace {

int asset_file() {
    static const int fd = memfd_create("asset", 0);
    return fd;
}

bool write_asset(const std::uint8_t* data, std::size_t size) {
    int fd = asset_file();
    if (fd < 0 || ftruncate(fd, 0) != 0) return false;
    return pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
}

const std::string& scratch() {
    static const std::string folder = [] {
        // In memory where the machine has it: every save syncs its file.
        char pattern[] = "/dev/shm/fuzz-asset-files-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return folder;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// Loads the input into a fresh asset; saves it into the scratch folder and
// loads that again, which must save the very same bytes.
void round_trip(const std::function<Asset*()>& make, const char* extension) {
    std::string first = scratch() + "/first." + extension, second = scratch() + "/second." + extension;
    unlink(first.c_str());
    unlink(second.c_str());
    Asset* asset = make();
    asset->open(("/proc/self/fd/" + std::to_string(asset_file())).c_str());
    asset->load();
    bool whole = asset->loadedWhole();
    asset->open(first.c_str());
    asset->dirty(true);
    bool saved = asset->save(nullptr, true);
    check(saved == whole);
    asset->unload();
    Asset::destroy(*asset);
    if (access(first.c_str(), F_OK) != 0) return;
    check(whole);

    Asset* again = make();
    again->open(first.c_str());
    again->load();
    check(again->loadedWhole() && !again->dirty());
    again->open(second.c_str());
    again->dirty(true);
    check(again->save(nullptr, true));
    Asset::destroy(*again);
    check(read_file(first) == read_file(second));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        lmp_init();
        return true;
    }();
    (void)ready;
    if (!write_asset(data, size)) return 0;
    round_trip([] { return AssetPalette::create(16); }, "palette");
    round_trip([] { return AssetTiles::create(); }, "tiles");
    round_trip([] { return AssetSprite::create(); }, "sprite");
    round_trip([] { return AssetMap::create(); }, "map");
    round_trip([] { return AssetQuantized::create(); }, "quantized");
    round_trip([] { return AssetCode::create(); }, "bas");
    return 0;
}
