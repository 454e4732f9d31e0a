#pragma once
// The pause menu shown over the game canvas while the game is paused from
// the window: drawn with the driver's own commands on the interpreter
// thread, its chosen entry posted to the main thread as an SDL user event.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class Driver;

enum MenuItemTypes : int32_t {
    MENU_ITEM_RESUME = 1,
    MENU_ITEM_INPUT = 2,
    MENU_ITEM_OPTIONS = 3,
    MENU_ITEM_ABOUT = 4,
};

// One entry; its actived flag remembers a press until the release is seen.
class MenuItem {
public:
    MenuItem() = default;
    MenuItem(MenuItemTypes type, const char* text);

    MenuItemTypes type() const { return type_; }
    const std::string& text() const { return text_; }
    bool actived() const { return actived_; }
    void actived(bool value) { actived_ = value; }

private:
    MenuItemTypes type_ = MenuItemTypes(0);
    std::string text_;
    bool actived_ = false;
};

class Menu {
public:
    Menu();

    // The paused flag is written on the main thread and read on the
    // interpreter thread, so both take the lock.
    bool paused() const;
    void paused(bool value);

    // Once per script frame on the interpreter thread: while paused, draws
    // the menu and posts the entry released after a press. Returns whether
    // the game is paused.
    bool onSync(Driver* driver);
    // Posts the item's command at once.
    void onClicked(Driver* driver, const MenuItem& item);

private:
    void drawItems(Driver* driver, int cellWidth, int cellHeight);
    void track(MenuItem& item, long identity, long active);

    mutable std::recursive_mutex lock_;
    bool paused_ = false;
    std::vector<MenuItem> items_;
};
