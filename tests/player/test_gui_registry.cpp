// The GUI creator table and the slots of the GUI interface, which plugins
// call through the virtual table.
#include <gtest/gtest.h>

#include "lib_gui.h"
#include "lmp_interpreter.h"
#include "stub_gui.h"
#include "../driver/vtable_slots.h"

namespace {

// A GUI that only knows its type; every made or destroyed one is counted.
struct CountedGui : StubGui {
    // The type is chosen per object, which lets a test tell which creator made a GUI and whether a
    // type has a creator at all.
    explicit CountedGui(unsigned kind) : kind(kind) {}
    unsigned kind;
    static int made, destroyed;

    unsigned type() const override { return kind; }
};
// The counters are shared by all tests, so SetUp has to reset them.
int CountedGui::made = 0, CountedGui::destroyed = 0;

Gui* make_a() { ++CountedGui::made; return new CountedGui(0xA); }
// Reports another type than the one it gets registered under, so the replaced and the replacing
// creator can be told apart.
Gui* make_a_again() { ++CountedGui::made; return new CountedGui(0xA0A); }
void destroy_counted(Gui* gui) { ++CountedGui::destroyed; delete gui; }

// Opens the creator table after the interpreter library and closes the two in the opposite order.
struct GuiRegistry : testing::Test {
    void SetUp() override {
        lmp_init();
        gui_open();
        CountedGui::made = CountedGui::destroyed = 0;
    }
    void TearDown() override {
        gui_close();
        lmp_dispose();
    }
};

}  // namespace

TEST_F(GuiRegistry, CreatesOnlyRegisteredTypes) {
    EXPECT_EQ(gui_create(0xA, nullptr), nullptr);
    gui_add_creator(0xA, make_a, destroy_counted);
    Gui* gui = gui_create(0xA, nullptr);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->type(), 0xAu);
    gui_destroy(gui);
    EXPECT_EQ(CountedGui::destroyed, 1);
    gui_remove_creator(0xA);
    // Removing a type that is no longer registered does nothing.
    gui_remove_creator(0xA);
    EXPECT_EQ(gui_create(0xA, nullptr), nullptr);
    // One GUI was made in all, so neither of the two refused requests reached the creator.
    EXPECT_EQ(CountedGui::made, 1);
}

TEST_F(GuiRegistry, SecondCreatorOfATypeReplacesTheFirst) {
    gui_add_creator(0xA, make_a, destroy_counted);
    gui_add_creator(0xA, make_a_again, destroy_counted);
    Gui* gui = gui_create(0xA, nullptr);
    EXPECT_EQ(gui->type(), 0xA0Au);
    // Deleted directly: gui_destroy goes by the GUI's own type, and 0xA0A has no creator, so it
    // would leave this one alive.
    delete gui;
}

TEST_F(GuiRegistry, DestroyOfAnUnregisteredTypeLeavesTheGuiAlive) {
    // Lives on the stack, so an attempt by gui_destroy to delete it would be an error the
    // sanitizer build can catch.
    CountedGui gui(0xB);
    gui_destroy(&gui);
    EXPECT_EQ(CountedGui::destroyed, 0);
    EXPECT_EQ(gui.type(), 0xBu);
}

// Records still present at close are freed with the table (the sanitizer
// build reports any left behind); without a table nothing is made, kept or
// destroyed.
TEST_F(GuiRegistry, CloseFreesRemainingRecordsAndLeavesNoTable) {
    gui_add_creator(1, make_a, destroy_counted);
    gui_add_creator(2, make_a, destroy_counted);
    gui_close();
    gui_add_creator(1, make_a, destroy_counted);
    EXPECT_EQ(gui_create(1, nullptr), nullptr);
    // Type 1 had a creator until the table was closed, and the one added after closing was not
    // kept, so the destroy below finds nothing to call.
    CountedGui gui(1);
    gui_destroy(&gui);
    EXPECT_EQ(CountedGui::made + CountedGui::destroyed, 0);
    // Opened again because TearDown closes the table.
    gui_open();
}

// Plugins call by position in the virtual table, so a virtual method inserted, removed or moved
// ahead of one of these shifts its number and breaks them. The casts choose between overloads,
// since the two forms of states sit in slots 42 and 43. The size of Char is fixed for the same
// reason.
TEST(GuiAbi, SlotsFollowTheLayerSlots) {
    const SlotCase cases[] = {
        {"allowPauseInGame", slot_of(&Gui::allowPauseInGame), 26},
        {"onSync", slot_of(&Gui::onSync), 30},
        {"defaultFont", slot_of(&Gui::defaultFont), 33},
        {"codeFont", slot_of(&Gui::codeFont), 39},
        {"fontData", slot_of(&Gui::fontData), 40},
        {"generateTextQuad", slot_of(&Gui::generateTextQuad), 41},
        {"states()", slot_of(static_cast<void* (Gui::*)()>(&Gui::states)), 42},
        {"states(void*)", slot_of(static_cast<void (Gui::*)(void*)>(&Gui::states)), 43},
        {"screenshotInterval", slot_of(&Gui::screenshotInterval), 44},
        {"screenshotProcessor(set)",
         slot_of(static_cast<void (Gui::*)(Gui::ScreenshotProcessor)>(&Gui::screenshotProcessor)), 48},
        {"screenshot", slot_of(&Gui::screenshot), 53},
    };
    expect_slots(cases);
    EXPECT_EQ(sizeof(Gui::Char), 24u);
}
