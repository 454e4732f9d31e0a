// SDL asked for only when the process holds it: in a process that has not
// loaded it, nothing is loaded and nothing is found; once loaded, both ways
// give the same library.
#include <gtest/gtest.h>

#include <link.h>

#include <cstring>

#include "sdl_library.h"

namespace {

bool process_holds_sdl() {
    return dl_iterate_phdr(
               [](dl_phdr_info* info, size_t, void*) { return strstr(info->dlpi_name, "libSDL2") ? 1 : 0; },
               nullptr) != 0;
}

TEST(SdlLibrary, IfLoadedFindsOnlyALibraryTheProcessHolds) {
    ASSERT_FALSE(process_holds_sdl());
    EXPECT_EQ(sdl_library_if_loaded(), nullptr);
    EXPECT_FALSE(process_holds_sdl());
    const SdlLibrary* loaded = sdl_library();
    if (!loaded) GTEST_SKIP() << "SDL cannot be loaded here";
    EXPECT_TRUE(process_holds_sdl());
    EXPECT_EQ(sdl_library_if_loaded(), loaded);
}

}  // namespace
