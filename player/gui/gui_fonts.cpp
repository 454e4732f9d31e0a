// The GUI shell's fonts: the ImGui font every player window draws with,
// built once from the boot program's use_font requests, and the game font's
// TrueType data, read on demand from the "fonts" folder.
#include <imgui.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "file.h"
#include "gui_fonts.h"
#include "path.h"
#include "text_quad.h"
#include "truetype_tables.h"

namespace {

constexpr int RANGE_COUNT = 6;

// ImGui's own glyph tables, in the order the requests number them.
const ImWchar* glyph_ranges(ImFontAtlas* atlas, int index) {
    const ImWchar* const ranges[RANGE_COUNT] = {
        atlas->GetGlyphRangesDefault(),  atlas->GetGlyphRangesChineseFull(),  atlas->GetGlyphRangesJapanese(),
        atlas->GetGlyphRangesKorean(),   atlas->GetGlyphRangesCyrillic(), atlas->GetGlyphRangesThai(),
    };
    return ranges[index < 0 ? 0 : index >= RANGE_COUNT ? RANGE_COUNT - 1 : index];
}

// A boot program may name fonts a disk leaves out: those are passed over
// quietly, while a folder in a font's place is reported as unreadable.
bool path_missing(const std::string& path) {
    return !Path::existsFile(path.c_str()) && !Path::existsDirectory(path.c_str());
}

ImFontConfig font_config(bool merge, float offsetY) {
    ImFontConfig config;
    config.MergeMode = merge;
    config.GlyphOffset = ImVec2(0, offsetY);
    return config;
}

// Reads a whole file; null when it does not open or is empty. A folder is
// no file: its length as a stream is meaningless.
Bytes* read_font_file(const char* path) {
    if (!Path::existsFile(path)) return nullptr;
    File* file = file_create();
    if (!file) return nullptr;
    Bytes* data = nullptr;
    if (file->open(path, "rb", nullptr) && file->length() > 0) {
        std::size_t length = (std::size_t)file->length();
        data = bytes_create();
        data->resize(length);
        data->resize(file->read(reinterpret_cast<char*>(data->data()), length));
    }
    file->close();
    file_destroy(file);
    return data;
}

// Why the request cannot be used, or null; `data` receives the file's
// content once it is read.
const char* font_refusal(const ExtraFont& request, Bytes*& data) {
    if (!std::isfinite(request.size) || request.size <= 0) return "its size is not a positive number";
    data = read_font_file(request.path.c_str());
    if (!data || data->getSize() == 0) return "it cannot be read";
    if (data->getSize() > (std::size_t)INT_MAX || truetype_checked_font_offset(data->data(), data->getSize()) < 0)
        return "it is not a sound TrueType font";
    return nullptr;
}

// The request's data in a buffer the atlas takes over and frees with
// IM_FREE; null, with the reason on stderr, when the request cannot be used.
void* accepted_font_data(const ExtraFont& request, int& length) {
    Bytes* data = nullptr;
    void* buffer = nullptr;
    if (const char* reason = font_refusal(request, data)) {
        std::fprintf(stderr, "Cannot use font %s: %s.\n", request.path.c_str(), reason);
    } else {
        length = (int)data->getSize();
        buffer = IM_ALLOC((std::size_t)length);
        std::memcpy(buffer, data->data(), (std::size_t)length);
    }
    if (data) bytes_destroy(data);
    return buffer;
}

}  // namespace

// The first TrueType file with the default ranges is the base font and every
// later file merges its glyphs into it; a first file with other ranges
// merges into ImGui's built-in font, which then is the base.
ImFont* gui_build_fonts(const std::vector<ExtraFont>& requests) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* font = nullptr;
    int loaded = 0;
    ExtraFont defaults;
    for (const ExtraFont& request : requests) {
        if (request.path.empty()) {
            defaults = request;
            continue;
        }
        if (path_missing(request.path)) continue;
        int length = 0;
        void* data = accepted_font_data(request, length);
        if (!data) continue;
        if (request.ranges != 0 && loaded == 0) {
            ImFontConfig config = font_config(false, defaults.offsetY);
            if ((font = atlas->AddFontDefault(&config))) ++loaded;
        }
        ImFontConfig config = font_config(loaded != 0, request.offsetY);
        ImFont* added = atlas->AddFontFromMemoryTTF(data, length, request.size, &config,
                                                    glyph_ranges(atlas, request.ranges));
        if (!added) continue;
        font = added;
        ++loaded;
    }
    if (!font) {
        ImFontConfig config = font_config(loaded != 0, defaults.offsetY);
        font = atlas->AddFontDefault(&config);
    }
    for (ImFont* each : atlas->Fonts) each->Scale = 1.0f;
    return font;
}

ImFont* GuiImGui::buildFonts() {
    ImFont* font = gui_build_fonts(extraFonts_);
    extraFonts_.clear();
    return font;
}

Bytes* GuiImGui::fontData() {
    if (!fontData_) fontData_ = read_font_file("fonts/font_local.ttf");
    if (!fontData_) fontData_ = read_font_file("fonts/font.ttf");
    return fontData_;
}

// The surface keeps only its texture: its CPU pixels would point into the
// laid-out buffer, which is released here.
bool GuiImGui::generateTextQuad(Driver* driver, DriverSurface* surface, const Font* font, const Char* chars,
                                unsigned charCount, const char* text) {
    if (!driver || !surface || !font) return false;
    Bytes* data = font->data ? font->data : fontData();
    if (!data || data->getSize() == 0) return false;
    TextQuad quad;
    if (!text_quad_layout(data->data(), data->getSize(), *font, chars, charCount, text, quad)) return false;
    driver->createSurface(*surface, quad.width, quad.height, quad.rgba.data());
    driver->renderSurface(*surface);
    driver->compactSurface(*surface);
    return true;
}
