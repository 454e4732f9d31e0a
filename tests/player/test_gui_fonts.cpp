// The GUI font atlas from use_font requests: a request the player cannot
// use is skipped with one line on stderr instead of stopping the player in
// ImGui, and the next good font still becomes the base font.
#include <gtest/gtest.h>
#include <imgui.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui_fonts.h"

namespace {

namespace fs = std::filesystem;

// DejaVu Sans with its ascent and descent zeroed: the rasteriser's scale
// divides by their difference.
void write_flat_font(const fs::path& path) {
    std::ifstream in(DEJAVU_SANS, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto be = [&](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) value = value << 8 | (unsigned char)bytes[at + i];
        return value;
    };
    for (std::uint32_t i = 0; i < be(4, 2); ++i)
        if (std::string(&bytes[12 + 16 * i], 4) == "hhea") std::fill_n(&bytes[be(12 + 16 * i + 8, 4) + 4], 4, 0);
    std::ofstream(path, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
}

struct GuiFonts : ::testing::Test {
    fs::path folder;
    std::uintmax_t dejavuSize = fs::file_size(DEJAVU_SANS);

    void SetUp() override {
        folder = fs::temp_directory_path() / ("gui_fonts_" + std::to_string(getpid()));
        fs::create_directories(folder / "folder.ttf");
        fs::copy_file(DEJAVU_SANS, folder / "good.ttf");
        std::ofstream(folder / "text.ttf") << "Not a font at all, only some words.\n";
        fs::copy_file(DEJAVU_SANS, folder / "cut.ttf");
        fs::resize_file(folder / "cut.ttf", dejavuSize / 3);
        write_flat_font(folder / "flat.ttf");
        fs::copy_file(DEJAVU_SANS, folder / "locked.ttf");
        fs::permissions(folder / "locked.ttf", fs::perms::none);
        ImGui::CreateContext();
    }
    void TearDown() override {
        ImGui::DestroyContext();
        fs::remove_all(folder);
    }
    std::string path(const char* name) const { return (folder / name).string(); }
    ExtraFont request(const char* name, float size = 16, int ranges = 0) const {
        return ExtraFont{path(name), size, ranges, 0};
    }

    // The base font after building, with what the build printed on stderr;
    // the atlas must also build its texture from it.
    ImFont* build(const std::vector<ExtraFont>& requests, std::string& printed) {
        testing::internal::CaptureStderr();
        ImFont* font = gui_build_fonts(requests);
        printed = testing::internal::GetCapturedStderr();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        EXPECT_NE(pixels, nullptr);
        EXPECT_TRUE(font && font->IsLoaded());
        return font;
    }
};

TEST_F(GuiFonts, AnUnusableRequestIsSkippedAndTheNextGoodFontIsTheBase) {
    struct Case {
        ExtraFont bad;
        const char* reason;
    } cases[] = {
        {request("good.ttf", 0), "its size is not a positive number"},
        {request("good.ttf", -3), "its size is not a positive number"},
        {request("good.ttf", NAN), "its size is not a positive number"},
        {request("folder.ttf"), "it cannot be read"},
        {request("text.ttf"), "it is not a sound TrueType font"},
        {request("cut.ttf"), "it is not a sound TrueType font"},
        {request("flat.ttf"), "it is not a sound TrueType font"},
        // A first file with other ranges would bring in the built-in font.
        {request("text.ttf", 16, 4), "it is not a sound TrueType font"},
        {request("locked.ttf"), "it cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad.path + " " + c.reason);
        if (c.bad.path == path("locked.ttf") && geteuid() == 0) continue;  // root reads it anyway
        ImGui::DestroyContext();
        ImGui::CreateContext();
        std::string printed;
        ImFont* font = build({c.bad, request("good.ttf")}, printed);
        EXPECT_EQ(printed, "Cannot use font " + c.bad.path + ": " + c.reason + ".\n");
        ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        ASSERT_EQ(atlas->Fonts.Size, 1);
        EXPECT_EQ(atlas->Fonts[0], font);
        ASSERT_EQ(atlas->ConfigData.Size, 1);
        EXPECT_FALSE(atlas->ConfigData[0].MergeMode);
        EXPECT_EQ((std::uintmax_t)atlas->ConfigData[0].FontDataSize, dejavuSize);
        EXPECT_EQ(font->FontSize, 16);
    }
}

// With nothing usable the built-in font is the base on its own, and a
// missing file is passed over quietly as before.
TEST_F(GuiFonts, WithoutAUsableFileTheBuiltInFontIsTheBase) {
    std::string printed;
    ImFont* font = build({request("missing.ttf"), request("text.ttf", 16, 2), request("folder.ttf", 20, 1)}, printed);
    EXPECT_EQ(printed, "Cannot use font " + path("text.ttf") + ": it is not a sound TrueType font.\n" +
                           "Cannot use font " + path("folder.ttf") + ": it cannot be read.\n");
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas->ConfigData.Size, 1);
    EXPECT_FALSE(atlas->ConfigData[0].MergeMode);
    EXPECT_EQ(atlas->Fonts[0], font);
    EXPECT_NE(atlas->ConfigData[0].FontDataSize, (int)dejavuSize);
}

// A good font with other ranges merges into the built-in font, and later
// good files merge into the base too.
TEST_F(GuiFonts, GoodFontsKeepTheirBaseAndMergeOrder) {
    std::string printed;
    ImFont* font = build({request("good.ttf", 16, 4), request("text.ttf"), request("good.ttf", 18)}, printed);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas->ConfigData.Size, 3);
    EXPECT_EQ(atlas->Fonts.Size, 1);
    EXPECT_EQ(atlas->Fonts[0], font);
    EXPECT_FALSE(atlas->ConfigData[0].MergeMode);
    EXPECT_NE(atlas->ConfigData[0].FontDataSize, (int)dejavuSize);
    for (int i : {1, 2}) {
        EXPECT_TRUE(atlas->ConfigData[i].MergeMode);
        EXPECT_EQ((std::uintmax_t)atlas->ConfigData[i].FontDataSize, dejavuSize);
    }
}

}  // namespace
