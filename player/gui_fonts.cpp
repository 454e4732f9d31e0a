// The GUI shell's fonts: the ImGui font every player window draws with,
// built once from the boot program's use_font requests, and the game font's
// TrueType data, read on demand from the "fonts" folder.
#include <imgui.h>

#include "bytes.h"
#include "file.h"
#include "file_info.h"
#include "lib_gui_imgui.h"
#include "text_quad.h"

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

bool file_exists(const std::string& path) {
    FileInfo* info = file_info_create(path.c_str());
    bool present = info && info->exists();
    if (info) file_info_destroy(info);
    return present;
}

ImFontConfig font_config(bool merge, float offsetY) {
    ImFontConfig config;
    config.MergeMode = merge;
    config.GlyphOffset = ImVec2(0, offsetY);
    return config;
}

// Reads a whole file; null when it does not open or is empty.
Bytes* read_font_file(const char* path) {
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

}  // namespace

// The first TrueType file with the default ranges is the base font and every
// later file merges its glyphs into it; a first file with other ranges
// merges into ImGui's built-in font, which then is the base.
ImFont* GuiImGui::buildFonts() {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFont* font = nullptr;
    int loaded = 0;
    ExtraFont defaults;
    for (const ExtraFont& request : extraFonts_) {
        if (request.path.empty()) {
            defaults = request;
            continue;
        }
        if (!file_exists(request.path)) continue;
        if (request.ranges != 0 && loaded == 0) {
            ImFontConfig config = font_config(false, defaults.offsetY);
            font = atlas->AddFontDefault(&config);
            ++loaded;
        }
        ImFontConfig config = font_config(loaded != 0, request.offsetY);
        font = atlas->AddFontFromFileTTF(request.path.c_str(), request.size, &config,
                                         glyph_ranges(atlas, request.ranges));
        ++loaded;
    }
    if (!font) {
        ImFontConfig config = font_config(loaded != 0, defaults.offsetY);
        font = atlas->AddFontDefault(&config);
    }
    extraFonts_.clear();
    for (ImFont* each : atlas->Fonts) each->Scale = 1.0f;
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
