// Saves or packs a disk folder, for the checks that read the results with
// outside tools.
//   disk_package_tool save DISK       writes DISK/content/info.json
//   disk_package_tool pack DISK OUT   loads DISK and writes its package to OUT
#include <cstdio>
#include <cstring>
#include <fstream>

#include "archive.h"
#include "bytes.h"
#include "disk.h"
#include "lmp_interpreter.h"
#include "zip_archive.h"

namespace {

int run(int argc, char** argv) {
    bool save = argc == 3 && std::strcmp(argv[1], "save") == 0;
    bool pack = argc == 4 && std::strcmp(argv[1], "pack") == 0;
    if (!save && !pack) {
        std::fprintf(stderr, "usage: disk_package_tool save DISK | pack DISK OUT\n");
        return 2;
    }
    Disk* disk = disk_create("TOOL", argv[2]);
    if (!disk) return 1;
    bool done = false;
    if (save) {
        done = disk->save();
    } else {
        Bytes* package = disk->load(nullptr)->pack();
        if (package) {
            std::ofstream out(argv[3], std::ios::binary);
            out.write(reinterpret_cast<const char*>(package->data()), static_cast<std::streamsize>(package->getSize()));
            done = out.good();
            bytes_destroy(package);
        }
    }
    disk_destroy(disk);
    return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    lmp_init();
    archive_open();
    archive_add_creator(ZIP_ARCHIVE_TYPE, zip_create, zip_destroy, zip_clone);
    int status = run(argc, argv);
    archive_close();
    lmp_dispose();
    return status;
}
