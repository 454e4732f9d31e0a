// Writes one file of each asset kind into the folder given, as the editing
// side saves them, for the outside checks of check_asset_files.py.
#include <cstdio>
#include <string>

#include "asset_kinds.h"
#include "image.h"
#include "lmp_interpreter.h"

namespace {

// A pattern of indices that differs per picture.
void paint(Image* image, int seed) {
    // Values stay in 0 to 15, which fits a 4-bit frame. With seed 5, pixel (1, 1) gets 7 + 3 + 5 =
    // 15 and pixel (2, 1) gets 22 % 16 = 6.
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) image->set(x, y, (x * 7 + y * 3 + seed) % 16);
}

bool save(Asset& asset, const std::string& path) {
    // An asset created at a path already has its file, so callers pass an empty path for it.
    if (!asset.file()) asset.open(path.c_str());
    // A clean asset is not written, so the flag forces the write.
    asset.dirty(true);
    bool saved = asset.save(nullptr, true);
    // Destroyed whether or not the save worked, so the caller must not touch the asset afterwards.
    Asset::destroy(asset);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: asset_file_tool FOLDER\n");
        return 2;
    }
    lmp_init();
    std::string folder = argv[1];
    bool ok = true;

    // save stands left of && so that an earlier failure does not keep this file from being
    // written.
    ok = save(*AssetPalette::create(32, (folder + "/main.palette").c_str()), "") && ok;

    AssetSprite* sprite = AssetSprite::create(3, 2);
    const float intervals[] = {0.333f, 1.0f, 0.1f, 1e-7f, 123.456f, 0.0f, 3.4028234e38f};
    int seed = 0;
    for (float interval : intervals) {
        SpriteFrame* frame = sprite->addFrame(3, 2, interval);
        paint(frame->image(), seed++);
        // seed has already moved on, so frames 0, 2, 4 and 6 are tagged walk and the rest get an
        // empty tag.
        frame->tag(seed % 2 ? "walk" : "");
    }
    ok = save(*sprite, folder + "/walk.sprite") && ok;

    AssetMap* map = AssetMap::create();
    for (int i = 0; i < 3; ++i) paint(map->addFrame(i, 4, 3), i);
    ok = save(*map, folder + "/level.map") && ok;

    AssetTiles* tiles = AssetTiles::create(64, 240, (folder + "/main.tiles").c_str());
    if (tiles) paint(tiles->getFrame(0), 5);
    ok = tiles && save(*tiles, "") && ok;

    AssetQuantized* picture = AssetQuantized::create(5, 4);
    paint(picture->getFrame(0), 9);
    ok = save(*picture, folder + "/pic.quantized") && ok;
    return ok ? 0 : 1;
}
