// Arbitrary bytes as a Markdown document, shown from a memory file and drawn
// for three frames in a headless ImGui context with stand-ins for the image
// loader and the desktop: nothing crashes, and no block or span stays open
// after an update.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "document_impl.h"
#include "stub_gui.h"
#include "test_imgui_context.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

// Every other image "loads", as a picture wider than the window.
bool loadSome(Driver*, DriverSurface* out, const char* path) {
    std::size_t length = std::string(path).size();
    if (length % 2) return false;
    out->width = 900;
    out->height = (int)length;
    out->glTexture = 1;
    out->makeId = [](Driver*, DriverSurface* surface) { return (unsigned)surface->glTexture; };
    return true;
}
void releaseNothing(DriverSurface&) {}
void openNothing(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool opened = (open_test_imgui(800, 600), true);
    (void)opened;
    int fd = memfd_create("document", 0);
    if (fd < 0) return 0;
    if (write(fd, data, size) != (ssize_t)size) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    StubGui gui;
    DocumentImpl document;
    document.services(DocumentServices{loadSome, releaseNothing, openNothing});
    document.show(path.c_str(), nullptr, false);
    close(fd);
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        document.update(nullptr, &gui);
        ImGui::Render();
        check(document.stacksEmpty());
    }
    return 0;
}
