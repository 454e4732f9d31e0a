// An outline of two corners lies exactly on the border of the box that the
// fill of the same corners covers, whichever way the driver draws it: a
// recorded rect, a menu item's frame, a plugin's rectangle, square or
// rounded. Both are drawn on the canvas and read back as the window reads
// it; the border is every filled pixel with a side neighbour outside the
// fill.
#include <algorithm>
#include <functional>
#include <string>

#include "canvas_fixture.h"
#include "driver_sdl_native.h"

namespace {

struct Corners {
    float x1, y1, x2, y2;
};

std::string text_of(const Corners& c) {
    return std::to_string((int)c.x1) + "," + std::to_string((int)c.y1) + " " + std::to_string((int)c.x2) + "," +
           std::to_string((int)c.y2);
}

// One way of drawing a box: its outline (fill false) or its fill (true),
// recorded for the next frame or drawn at once on the frame's batch.
struct Drawer {
    const char* name;
    bool recorded;
    std::function<void(DriverSdl&, const Corners&, bool fill, Color4B colour)> draw;
};

void native_rectangle(DriverSdl& driver, const Corners& c, bool fill, Color4B colour, float* radius) {
    Vec4F corners{c.x1, c.y1, c.x2, c.y2};
    DriverRendererBatches previous = driver_sdl_select_surface(&driver, DRIVER_BATCH_0);
    driver_sdl_copy_rectangle(&driver, &corners, radius, fill, &colour);
    driver_sdl_deselect_surface(&driver, previous);
}

// A plugin's rounded box; the radius is the plugin's, fitted by the driver.
Drawer rounded(const char* name, float radius) {
    return {name, false, [radius](DriverSdl& d, const Corners& c, bool fill, Color4B colour) {
                float r = radius;
                native_rectangle(d, c, fill, colour, &r);
            }};
}

const Drawer DRAWERS[] = {
    // The fill and the outline are recorded at two call sites, which the
    // frames' interpolation does not take for one shape.
    {"rect", true, [](DriverSdl& d, const Corners& c, bool fill,
                      Color4B colour) { d.rect(fill ? 1 : 2, c.x1, c.y1, c.x2, c.y2, fill, &colour); }},
    // A menu item's frame, beside the box rectfill covers; its label is empty.
    {"menu item", true, [](DriverSdl& d, const Corners& c, bool fill,
                     Color4B colour) {
         if (fill)
             d.rect(1, c.x1, c.y1, c.x2, c.y2, true, &colour);
         else
             d.menu_item(2, 0, 0, "", c.x1, c.y1, c.x2, c.y2, &colour);
     }},
    {"native", false, [](DriverSdl& d, const Corners& c, bool fill,
                  Color4B colour) { native_rectangle(d, c, fill, colour, nullptr); }},
    rounded("rounded 1", 1),
    rounded("rounded 5", 5),
    rounded("rounded 60", 60),
};

const Corners CORNERS[] = {
    {60, 45, 100, 75},      // wider than high
    {100, 75, 60, 45},      // both corners exchanged
    {100, 45, 60, 75},      // x exchanged
    {20, 10, 31, 90},       // higher than wide
    {40, 10, 40, 50},       // one pixel wide
    {40, 10, 90, 10},       // one pixel high
    {30, 30, 31, 31},       // two by two
    {70, 70, 70, 70},       // one pixel
    {20, 20, 30, 40},       // 11 wide and higher: a radius of 5 spans its width
    {-20, 100, 60, 150},    // past the canvas's left and bottom edges
};

struct Outlines : CanvasFixture {
    std::vector<std::uint8_t> drawn(const Drawer& drawer, const Corners& c, bool fill, Color4B colour) {
        driver.cls(9, -1);
        if (drawer.recorded) drawer.draw(driver, c, fill, colour);
        handOver();
        render();
        if (!drawer.recorded) drawer.draw(driver, c, fill, colour);
        return readBack();
    }

    // Inside the box's corners, for pixels off the canvas.
    static bool within(const Corners& c, int x, int y) {
        return std::min(c.x1, c.x2) <= x && x <= std::max(c.x1, c.x2) && std::min(c.y1, c.y2) <= y &&
               y <= std::max(c.y1, c.y2);
    }

    // The filled pixels that have a side neighbour outside the fill; the
    // others show the background.
    static std::vector<std::uint8_t> border(const std::vector<std::uint8_t>& fill,
                                            const std::vector<std::uint8_t>& background, const Corners& c) {
        auto filled = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return within(c, x, y);
            return !(at(fill, x, y) == at(background, x, y));
        };
        std::vector<std::uint8_t> out = background;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                bool edge = !filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1);
                if (filled(x, y) && edge)
                    std::copy_n(&fill[((size_t)y * WIDTH + x) * 4], 4, &out[((size_t)y * WIDTH + x) * 4]);
            }
        return out;
    }

    static int differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4) n += !std::equal(&a[i], &a[i] + 4, &b[i]);
        return n;
    }
};

}  // namespace

// An opaque colour and a translucent one, which would show a corner drawn
// twice.
TEST_F(Outlines, AnOutlineIsTheBorderOfTheFillWithTheSameCorners) {
    driver.cls(9, -1);
    handOver();
    render();
    const std::vector<std::uint8_t> background = readBack();
    for (Color4B colour : {Color4B{250, 220, 40, 255}, Color4B{40, 200, 250, 128}})
        for (const Drawer& drawer : DRAWERS)
            for (const Corners& c : CORNERS) {
                SCOPED_TRACE(std::string(drawer.name) + " " + text_of(c) + " alpha " + std::to_string(colour.a));
                std::vector<std::uint8_t> fill = drawn(drawer, c, true, colour);
                std::vector<std::uint8_t> outline = drawn(drawer, c, false, colour);
                EXPECT_EQ(differing(outline, border(fill, background, c)), 0);
            }
}

// However large the radius, a rounded box stays within its corners and
// covers them from side to side through its middle.
TEST_F(Outlines, ARoundedBoxFillsItsCornersAndNoMore) {
    driver.cls(9, -1);
    handOver();
    render();
    const std::vector<std::uint8_t> background = readBack();
    const Color4B colour{250, 220, 40, 255};
    for (float radius : {2.0f, 5.0f, 60.0f})
        for (const Corners& c : CORNERS) {
            SCOPED_TRACE(text_of(c) + " radius " + std::to_string((int)radius));
            float r = radius;
            std::vector<std::uint8_t> fill = drawn(
                {"", false, [&](DriverSdl& d, const Corners& k, bool, Color4B ink) { native_rectangle(d, k, true, ink, &r); }},
                c, true, colour);
            int outside = 0, gaps = 0;
            const int midX = (int)(c.x1 + c.x2) / 2, midY = (int)(c.y1 + c.y2) / 2;
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x) {
                    bool painted = !(at(fill, x, y) == at(background, x, y));
                    outside += painted && !within(c, x, y);
                    gaps += !painted && within(c, x, y) && (x == midX || y == midY);
                }
            EXPECT_EQ(outside, 0);
            EXPECT_EQ(gaps, 0);
        }
}
