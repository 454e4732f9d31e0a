// The area clipboard: rectangles copied out of paintable assets as exact
// texts, parsed back with their limits, and pasted with an undo text and
// one report per written cell.
#include <tuple>

#include "asset_fixture.h"
#include "image.h"

namespace {

class AssetArea : public AssetTest {
protected:
    // An 8 × 8 sprite frame whose pixel (x, y) holds (x + y) mod 16.
    AssetSprite* sprite() {
        // Each row is the one above shifted by one, so a copy that mixes up its offset shows: (3,
        // 2) holds 5 and (7, 7) holds 14. Only (0, 0) and cells whose sum is 16 would hold 0, and
        // the latter do not occur in an 8 × 8 frame.
        AssetSprite* made = AssetSprite::create();
        Image* frame = made->addFrame(8, 8, 0.5f)->image();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) frame->set(x, y, (x + y) % 16);
        return made;
    }

    static std::vector<int> frame_pixels(AssetPaintable* asset) {
        std::vector<int> out;
        Image* image = asset->getFrame(0);
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                int value = 0;
                image->get(x, y, value);
                out.push_back(value);
            }
        return out;
    }
};

TEST_F(AssetArea, CopiesAreExactTexts) {
    AssetHandle<AssetTiles> tiles(AssetTiles::create());
    // Loaded without a file, which gives the set the frame that is painted next.
    tiles->load();
    tiles->getFrame(0)->set(0, 0, 5);
    tiles->getFrame(0)->set(1, 0, 6);
    AssetHandle<AssetSprite> frames(sprite());
    // The two corners are inclusive and may come in either order: {5,2} and {3,4} give the 3 × 3
    // area from (3, 2). Cells outside the picture are written as 0 but not counted, so {6,7} to
    // {8,8} lists six values, 13 and 14 first, and counts 2.
    const struct {
        AssetPaintable* asset;
        Vec2I a, b;
        const char* text;
        int count;
    } cases[] = {
        {tiles.get(), {0, 0}, {1, 0}, R"({"width":2,"height":1,"type":"tiles","area":[5,6]})", 2},
        {frames.get(), {5, 2}, {3, 4}, R"({"width":3,"height":3,"type":"sprite","area":[5,6,7,6,7,8,7,8,9]})", 9},
        {frames.get(), {6, 7}, {8, 8}, R"({"width":3,"height":2,"type":"sprite","area":[13,14,0,0,0,0]})", 2},
        {frames.get(), {-1, 0}, {0, 0}, R"({"width":2,"height":1,"type":"sprite","area":[0,0]})", 1},
    };
    for (const auto& c : cases) {
        // Starts filled, to show that the text is replaced and not appended to.
        std::string out = "old";
        EXPECT_EQ(c.asset->getArea(0, c.a, c.b, out), c.count) << c.text;
        EXPECT_EQ(out, c.text);
    }

    std::string out = "old";
    AssetHandle<AssetMap> empty(AssetMap::create());
    EXPECT_EQ(empty->getArea(0, {0, 0}, {1, 1}, out), 0) << "a map without layers";
    EXPECT_EQ(out, "");
    out = "old";
    // Inclusive corners make this 16385 × 16385 cells. The copy is refused as a whole and the text
    // is emptied.
    EXPECT_EQ(frames->getArea(0, {0, 0}, {1 << 14, 1 << 14}, out), 0) << "more cells than a picture may have";
    EXPECT_EQ(out, "");
    std::vector<int> before = frame_pixels(frames.get());
    // The same size reached through a negative corner. A refused clear must leave the pixels alone
    // as well as empty the undo text.
    EXPECT_EQ(frames->clearArea(0, {0, 0}, {-(1 << 14), 1 << 14}, 3, out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(frame_pixels(frames.get()), before);
}

TEST_F(AssetArea, AreaDataReadsWholeAreasOnly) {
    // A text is whole when its width, height and type are usable, even if the area list is short:
    // in the second case reading stops at "x", so the 5 after it is not taken. Two negative sides
    // are refused although their product, 16, is positive, and so are sides whose product would
    // overflow an int.
    const struct {
        std::string text;
        bool whole;
        int width, height;
        const char* type;
        std::vector<int> area;
    } cases[] = {
        {R"({"width":2,"height":2,"type":"map","area":[1,2,3,4]})", true, 2, 2, "map", {1, 2, 3, 4}},
        {R"({"width":2,"height":2,"type":"map","area":[1,2,3,"x",5]})", true, 2, 2, "map", {1, 2, 3}},
        {"", false, -1, -1, "", {}},
        {"{}", false, -1, -1, "", {}},
        {"[1]", false, -1, -1, "", {}},
        {"{\"width\":", false, -1, -1, "", {}},
        {R"({"width":2,"height":2,"area":[]})", false, -1, -1, "", {}},
        {R"({"width":2,"height":"2","type":"map","area":[]})", false, -1, -1, "", {}},
        {R"({"width":0,"height":2,"type":"map","area":[]})", false, -1, -1, "", {}},
        {R"({"width":2000000000,"height":2000000000,"type":"map","area":[]})", false, -1, -1, "", {}},
        {R"({"width":-4,"height":-4,"type":"map","area":[]})", false, -1, -1, "", {}},
    };
    for (const auto& c : cases) {
        // Odd starting values prove that a failed read resets each output to -1, an empty type and
        // an empty area.
        int width = 7, height = 7;
        std::string type = "old";
        std::vector<int> area = {9};
        EXPECT_EQ(AssetPaintable::areaData(c.text, &width, &height, &type, &area), c.whole) << c.text;
        EXPECT_EQ(std::tie(width, height, type, area), std::tie(c.width, c.height, c.type, c.area)) << c.text;
    }
    // Each output may be null when the caller only wants to know whether the text is an area.
    EXPECT_TRUE(AssetPaintable::areaData(cases[0].text, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(AssetArea, PastesClipAtThePictureAndReportEachWrittenCell) {
    // Clipping on the right or bottom shrinks the undo area: 4 × 4 at (6, 6) becomes 2 × 2.
    // Clipping on the left or top keeps the full size, with 0 for the cells outside, so that the
    // undo text still fits the same negative position. In the second case three values fill a 4 ×
    // 4 area: the count is 16, but only three cells are reported.
    const struct {
        Vec2I pos;
        std::string area;
        int count;
        std::vector<std::tuple<int, int, int, int>> changes;
        const char* undo;
    } cases[] = {
        {{6, 6}, R"({"width":4,"height":4,"type":"sprite","area":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", 4,
         {{6, 6, 12, 1}, {7, 6, 13, 1}, {6, 7, 13, 1}, {7, 7, 14, 1}},
         R"({"width":2,"height":2,"type":"sprite","area":[12,13,13,14]})"},
        {{0, 0}, R"({"width":4,"height":4,"type":"sprite","area":[1,2,3]})", 16,
         {{0, 0, 0, 1}, {1, 0, 1, 2}, {2, 0, 2, 3}}, nullptr},
        {{-1, -1}, R"({"width":2,"height":2,"type":"sprite","area":[1,2,3,4]})", 1, {{0, 0, 0, 4}},
         R"({"width":2,"height":2,"type":"sprite","area":[0,0,0,0]})"},
        {{8, 0}, R"({"width":2,"height":2,"type":"sprite","area":[1,2,3,4]})", 0, {}, "untouched"},
        {{0, 9}, R"({"width":2,"height":2,"type":"sprite","area":[1,2,3,4]})", 0, {}, "untouched"},
        {{0, 0}, R"({"width":4,"height":4,"type":"tiles","area":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]})", 0, {},
         "untouched"},
        {{0, 0}, R"({"width":2000000000,"height":2000000000,"type":"sprite","area":[1]})", 0, {}, "untouched"},
        {{0, 0}, R"({"width":1,"height":1,"type":"sprite","area":[99]})", 1, {{0, 0, 0, 99}},
         R"({"width":1,"height":1,"type":"sprite","area":[0]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        AssetHandle<AssetSprite> frames(sprite());
        std::vector<int> before = frame_pixels(frames.get());
        std::vector<std::tuple<int, int, int, int>> changes;
        // Stays as it is when the paste is refused or falls wholly outside, which is how the
        // restore step below knows there is nothing to undo.
        std::string undo = "untouched";
        EXPECT_EQ(frames->setArea(0, c.pos, c.area, undo,
                                  [&](int x, int y, int old, int now) { changes.emplace_back(x, y, old, now); }),
                  c.count);
        EXPECT_EQ(changes, c.changes);
        // A null undo means the text is not compared; the restore below still checks it.
        if (c.undo) {
            EXPECT_EQ(undo, c.undo);
        }
        // Pasting the undo text back restores the picture.
        if (undo != "untouched") frames->setArea(0, c.pos, undo, undo, nullptr);
        // The restore passes undo both as the text to paste and as the new undo text, so setArea
        // has to cope with the two being one string.
        EXPECT_EQ(frame_pixels(frames.get()), before);
    }
}

TEST_F(AssetArea, ClearSetsEveryCellAndGivesTheOldOnes) {
    AssetHandle<AssetSprite> frames(sprite());
    std::string whole;
    frames->getArea(0, {0, 0}, {7, 7}, whole);
    std::string undo;
    // Corners in reverse order clear the same 64 cells, and the undo text equals what getArea gave
    // before.
    EXPECT_EQ(frames->clearArea(0, {7, 7}, {0, 0}, 0, undo), 64);
    EXPECT_EQ(undo, whole);
    EXPECT_EQ(frame_pixels(frames.get()), std::vector<int>(64, 0));

    AssetHandle<AssetQuantized> picture(AssetQuantized::create(4, 4));
    // The area reaches two cells past the picture each way: only (2, 2), (3, 2), (2, 3) and (3, 3)
    // exist, hence 4.
    EXPECT_EQ(picture->clearArea(0, {2, 2}, {5, 5}, 3, undo), 4);
    // The undo of a clear keeps the full 4 × 4 size asked for, with 0 for cells outside.
    EXPECT_EQ(undo, R"({"width":4,"height":4,"type":"quantized","area":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})");
    EXPECT_EQ(frame_pixels(picture.get()), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 3, 3}));
}

}  // namespace
