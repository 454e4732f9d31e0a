#include "menu.h"

#include "driver.h"
#include "lib_event.h"

namespace {

// The small fixed caller identities of the menu's driver commands.
constexpr long CAMERA_ID = 1;
constexpr long CLIP_ID = 3;
constexpr long VEIL_ID = 5;
constexpr long FIRST_ITEM_ID = 7;

// The box is this many characters wide, centred on the canvas.
constexpr int BOX_CHARACTERS = 10;
// Space above and below an item's text.
constexpr int ITEM_PADDING = 2;

// The command an item posts is its type plus one.
EventExtendedDatas command_of(MenuItemTypes type) { return EventExtendedDatas(type + 1); }

long identity_of(size_t index) { return (long)(2 * index) + FIRST_ITEM_ID; }

// A font without a positive cell size lays out as 8 x 8.
void font_cell(Driver* driver, int* width, int* height) {
    driver->lockFont();
    driver->usingFont(nullptr, width, height, nullptr, nullptr);
    driver->unlockFont();
    if (*width <= 0) *width = 8;
    if (*height <= 0) *height = 8;
}

}  // namespace

MenuItem::MenuItem(MenuItemTypes type, const char* text) : type_(type), text_(text ? text : "") {}

Menu::Menu() {
    items_.emplace_back(MENU_ITEM_RESUME, "RESUME");
    items_.emplace_back(MENU_ITEM_INPUT, "INPUT");
    items_.emplace_back(MENU_ITEM_OPTIONS, "OPTIONS");
    items_.emplace_back(MENU_ITEM_ABOUT, "ABOUT");
}

bool Menu::paused() const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    return paused_;
}

void Menu::paused(bool value) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    paused_ = value;
}

bool Menu::onSync(Driver* driver) {
    if (!paused()) return false;
    int cellWidth = 0;
    int cellHeight = 0;
    font_cell(driver, &cellWidth, &cellHeight);
    float w = (float)driver->canvasWidth();
    float h = (float)driver->canvasHeight();
    Color4B veil{20, 20, 20, 240};
    driver->camera(CAMERA_ID, 0, 0);
    driver->clip(CLIP_ID, 0, 0, w, h, true, false, true);
    driver->rect(VEIL_ID, 0, 0, w, h, true, &veil);
    drawItems(driver, cellWidth, cellHeight);
    driver->actived(0);
    return true;
}

void Menu::drawItems(Driver* driver, int cellWidth, int cellHeight) {
    float w = (float)driver->canvasWidth();
    float h = (float)driver->canvasHeight();
    float f = (float)cellWidth;
    float itemHeight = (float)(cellHeight + 2 * ITEM_PADDING);
    float left = (w - BOX_CHARACTERS * f) * 0.5f;
    float right = w - left;
    // Negative when the items are taller than the canvas.
    float top = (h - (float)items_.size() * itemHeight) * 0.5f;
    Color4B white{255, 255, 255, 255};
    for (size_t i = 0; i < items_.size(); ++i) {
        MenuItem& item = items_[i];
        float y = (itemHeight + 1) * (float)i + top;
        float textX = (w - f * (float)item.text().size()) * 0.5f;
        long identity = identity_of(i);
        driver->menu_item(identity, textX, y + ITEM_PADDING, item.text().c_str(), left, y, right, y + itemHeight,
                          &white);
        track(item, identity, driver->actived());
    }
}

// A press marks the item; the first frame without an active item afterwards
// is the release, which posts its command.
void Menu::track(MenuItem& item, long identity, long active) {
    if (active == 0 && item.actived()) {
        item.actived(false);
        event_push(EVENT_EXTENDED_MENU, command_of(item.type()));
    } else if (active == identity && !item.actived()) {
        item.actived(true);
    }
}

void Menu::onClicked(Driver*, const MenuItem& item) { event_push(EVENT_EXTENDED_MENU, command_of(item.type())); }
