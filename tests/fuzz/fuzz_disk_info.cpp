// Reads arbitrary bytes as a disk's "info.json": the reader must never
// crash, and whatever it accepted must save and read back to the same
// fields. The identity text reader gets the same bytes: a valid identity
// reads back from its own text.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "disk.h"
#include "guid.h"
#include "lmp_interpreter.h"

namespace {

bool same_fields(const Disk& a, const Disk& b) {
    return a.lang() == b.lang() && a.usage() == b.usage() && a.ugcid() == b.ugcid() && a.uid() == b.uid() &&
           a.stickerName() == b.stickerName() && a.title() == b.title() && a.shortTitle() == b.shortTitle() &&
           a.description() == b.description() && a.author() == b.author() && a.version() == b.version() &&
           a.genre() == b.genre() && a.email() == b.email() && a.url() == b.url() && a.creation() == b.creation() &&
           a.controls() == b.controls() && a.mainEntryFile() == b.mainEntryFile() &&
           a.editorEntry() == b.editorEntry();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool opened = (lmp_init(), true);
    static std::string folder = "/tmp/fuzz_disk_info_" + std::to_string(getpid());
    (void)opened;
    std::filesystem::create_directories(folder + "/content");
    std::string text(reinterpret_cast<const char*>(data), size);

    xg::Guid identity(text);
    if (identity.isValid() && xg::Guid(identity.str()) != identity) abort();

    Disk disk("FUZZ", folder.c_str());
    if (disk.metaInfo(text) && disk.save()) {
        Disk again("FUZZ", folder.c_str());
        again.load(nullptr);
        if (!same_fields(disk, again)) abort();
    }
    std::filesystem::remove(folder + "/content/info.json");
    return 0;
}
