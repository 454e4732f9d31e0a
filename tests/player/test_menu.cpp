// The pause menu's drawing commands and its press-then-release posting,
// against a driver that writes down each command.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "menu.h"
#include "recording_driver.h"

namespace {

// Answers the canvas size, the font cell and the active item the test sets,
// and writes down the menu items the way the other commands are written.
class MenuDriver : public RecordingDriver {
public:
    int width = 160;
    int height = 128;
    int cellWidth = 8;
    int cellHeight = 8;
    // The test puts the held item's id here before a frame, 0 for none. The menu sets it back to 0
    // through actived(), so a press that lasts several frames has to be written again for each of
    // them.
    long active = 0;
    // Locks minus unlocks: 0 after a frame shows that the two are balanced, not that the font was
    // locked at all.
    int fontLocks = 0;

    int canvasWidth() const override { return width; }
    int canvasHeight() const override { return height; }
    void lockFont() override { ++fontLocks; }
    void unlockFont() override { --fontLocks; }
    // Fills in the cell size alone. The other out parameters stay as the caller left them, so code
    // run against this driver can rely on the width and height only.
    void usingFont(Bytes**, int* w, int* h, unsigned int*, bool*) const override {
        *w = cellWidth;
        *h = cellHeight;
    }
    // Written in argument order: the text position, the quoted label, two corners of the item's
    // box, then the colour. The id goes through note(), so that a test can compare it in
    // identities with those of the other commands.
    bool menu_item(long id, float x, float y, const char* label, float x1, float y1, float x2, float y2,
                   Color4B* c) override {
        return note(id, "menu_item" + numbers(x, y) + " '" + label + "'" + numbers(x1, y1, x2, y2) + " " + colour(c));
    }
    // Logged as well as stored, so that a test can also check where in the frame the reset comes.
    void actived(long id) override {
        log.push_back("actived " + std::to_string(id));
        active = id;
    }
    long actived() const override { return active; }
};

// The codes of the menu events waiting in SDL's queue, taken out of it.
std::vector<int> menu_events() {
    std::vector<int> codes;
    SDL_Event event;
    // Polling removes events of other types too, and they are dropped. As each call empties the
    // queue, a call after every frame returns just what that frame posted.
    while (SDL_PollEvent(&event))
        if (event.type == SDL_USEREVENT + 2) codes.push_back(event.user.code);
    return codes;
}

class MenuEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Throws away what is already queued, so that a test does not count events it did not
        // cause.
        menu_events();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

}  // namespace

TEST(Menu, DrawsTheVeilAndFourCentredItems) {
    struct Case {
        const char* name;
        int height;
        int cell;
        std::vector<std::string> items;
    };
    // The expected numbers follow from the cell. A box is 12 high, the 8 of the cell and 2 above
    // and below, and the boxes start 13 apart. The first top is (height - 4 * 12) / 2, which is 40
    // for a height of 128 and -4 for 40; the gaps are not part of that sum. A label starts at (160
    // - 8 * length) / 2, so RESUME with six characters starts at 56.
    const Case cases[] = {
        {"8 x 8 font",
         128,
         8,
         {"menu_item 56 42 'RESUME' 40 40 120 52 rgba(255,255,255,255)",
          "menu_item 60 55 'INPUT' 40 53 120 65 rgba(255,255,255,255)",
          "menu_item 52 68 'OPTIONS' 40 66 120 78 rgba(255,255,255,255)",
          "menu_item 60 81 'ABOUT' 40 79 120 91 rgba(255,255,255,255)"}},
        {"a 0 x 0 cell lays out as 8 x 8",
         128,
         0,
         {"menu_item 56 42 'RESUME' 40 40 120 52 rgba(255,255,255,255)",
          "menu_item 60 55 'INPUT' 40 53 120 65 rgba(255,255,255,255)",
          "menu_item 52 68 'OPTIONS' 40 66 120 78 rgba(255,255,255,255)",
          "menu_item 60 81 'ABOUT' 40 79 120 91 rgba(255,255,255,255)"}},
        {"a canvas lower than the items starts above its top",
         40,
         8,
         {"menu_item 56 -2 'RESUME' 40 -4 120 8 rgba(255,255,255,255)",
          "menu_item 60 11 'INPUT' 40 9 120 21 rgba(255,255,255,255)",
          "menu_item 52 24 'OPTIONS' 40 22 120 34 rgba(255,255,255,255)",
          "menu_item 60 37 'ABOUT' 40 35 120 47 rgba(255,255,255,255)"}},
    };
    for (const Case& c : cases) {
        MenuDriver driver;
        driver.height = c.height;
        driver.cellWidth = driver.cellHeight = c.cell;
        Menu menu;
        menu.paused(true);
        EXPECT_TRUE(menu.onSync(&driver)) << c.name;
        // The camera and the clip come first, so the veil covers the whole canvas, and the items
        // follow to lie on top of it.
        std::vector<std::string> expected = {
            "camera 0 0",
            "clip 0 0 160 " + std::to_string(c.height) + " 1 0 1",
            "rect 0 0 160 " + std::to_string(c.height) + " 1 rgba(20,20,20,240)",
        };
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        expected.push_back("actived 0");
        EXPECT_EQ(driver.log, expected) << c.name;
        // Three commands and four items take seven ids in drawing order, which makes RESUME 7,
        // INPUT 9, OPTIONS 11 and ABOUT 13. The press tests below depend on these numbers.
        EXPECT_EQ(driver.identities, (std::vector<long>{1, 3, 5, 7, 9, 11, 13})) << c.name;
        EXPECT_EQ(driver.fontLocks, 0) << c.name << ": the font is unlocked again";
    }
}

TEST(Menu, NotPausedDrawsNothing) {
    MenuDriver driver;
    Menu menu;
    EXPECT_FALSE(menu.onSync(&driver));
    menu.paused(true);
    menu.paused(false);
    EXPECT_FALSE(menu.onSync(&driver));
    EXPECT_TRUE(driver.log.empty());
}

// A release shows only as a missing active item, so the menu has to remember the one it saw in the
// frame before. After 11 and then 0 it posts 4 and forgets the item, so a further 0 posts nothing.
TEST_F(MenuEvents, ReleasingAPressedItemPostsItsCommandOnce) {
    MenuDriver driver;
    Menu menu;
    menu.paused(true);
    const long options = 11;
    // Each frame: the active item the driver reports, and the codes posted.
    const std::pair<long, std::vector<int>> frames[] = {
        {0, {}},          // hovering nothing
        {options, {}},    // pressed
        {options, {}},    // still held
        {0, {4}},         // released: posted in the frame that sees no active item
        {0, {}},          // once only
        {7, {}},          // RESUME pressed ...
        {0, {2}},         // ... and released
    };
    int index = 0;
    for (const auto& [active, codes] : frames) {
        driver.active = active;
        menu.onSync(&driver);
        EXPECT_EQ(menu_events(), codes) << "frame " << index;
        EXPECT_EQ(driver.active, 0) << "frame " << index << ": the driver's active item is reset";
        ++index;
    }
}

TEST_F(MenuEvents, ReleaseWhileNotPausedPostsNothing) {
    MenuDriver driver;
    Menu menu;
    menu.paused(true);
    driver.active = 9;
    menu.onSync(&driver);
    menu.paused(false);
    // The first onSync has reset the active item from 9 to 0, so this frame sees INPUT released;
    // while paused that would post its code, 3.
    menu.onSync(&driver);
    EXPECT_TRUE(menu_events().empty());
}

TEST_F(MenuEvents, ClickedPostsTheItemsCommandAtOnce) {
    MenuDriver driver;
    Menu menu;
    const std::pair<MenuItemTypes, int> cases[] = {
        {MENU_ITEM_RESUME, 2}, {MENU_ITEM_INPUT, 3}, {MENU_ITEM_OPTIONS, 4}, {MENU_ITEM_ABOUT, 5}};
    for (const auto& [type, code] : cases) {
        menu.onClicked(&driver, MenuItem(type, "ITEM"));
        EXPECT_EQ(menu_events(), std::vector<int>{code}) << type;
    }
}
