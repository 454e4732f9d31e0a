// Feeds arbitrary ".config/user-dirs.dirs" text to the documents-folder
// reader; whatever it answers must be a folder path ending in "/".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string home = "/home/u/";
    std::optional<std::string> folder =
        platform_user_dirs_documents(std::string(reinterpret_cast<const char*>(data), size), home);
    if (folder && (folder->empty() || folder->back() != '/')) abort();
    return 0;
}
