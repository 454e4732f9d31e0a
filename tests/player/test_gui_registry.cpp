// The GUI creator table and the slots of the GUI interface, which plugins
// call through the virtual table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "lib_gui.h"
#include "lmp_interpreter.h"

namespace {

// The Itanium C++ ABI stores a pointer to a virtual member as one plus the
// byte offset of its slot in the virtual table.
template <typename Member>
long slot_of(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(void*));
    std::uintptr_t word;
    memcpy(&word, &member, sizeof(word));
    return (long)((word - 1) / sizeof(void*));
}

// A GUI that only knows its type; every made or destroyed one is counted.
struct CountedGui : Gui {
    explicit CountedGui(unsigned kind) : kind(kind) {}
    unsigned kind;
    static int made, destroyed;

    static void destroyLayer(Driven*) {}
    Destroyer dtor() override { return destroyLayer; }
    unsigned type() const override { return kind; }
    void open(Driver*, const DriverConfig&, void*, void*) override {}
    void reset(Driver*, void*, void*) override {}
    void close(Driver*) override {}
    void moved(int, int) override {}
    void maximized() override {}
    void restored() override {}
    void resized(Driver*, int, int, bool) override {}
    void focus(Driver*, bool) override {}
    void wheelScrolled(Driver*, int, int, int, int) override {}
    void waitForRunning(Driver*) override {}
    void update(Driver*, const Effects*, void*) override {}
    void render(Driver*, const Effects*, DriverSurface*, unsigned long, bool, DriverInputTypes) override {}
    void* onGet(const Driver*, const char*) const override { return nullptr; }
    int onSet(Driver*, const char*, void*) override { return 0; }
    void onUseFont(const char*, float, int, float) override {}
    void onSealFont() override {}
    void onPrint(const char*) override {}
    int onInput(const char*, char*, int) override { return 0; }
    void onMessage(const char*) override {}
    void onError(lm_interpreter_t*, lm_error_e, const char*, const char*, int, unsigned short, unsigned short, int,
                 bool) override {}
    void onAssertion(lm_interpreter_t*, const char*, const char*, int, unsigned short, unsigned short) override {}
    int onPickFilesystem(const char*, const char*, bool, void*) override { return 0; }
    void onQuit(Driver*) override {}
    void onPaused() override {}
    bool allowPauseInGame(Driver*) override { return true; }
    bool isPausedInGame(Driver*) override { return false; }
    void onPausedInGame(Driver*) override {}
    void onResumedInGame(Driver*) override {}
    bool onSync(Driver*) override { return false; }
    ImFont* defaultFont() override { return nullptr; }
    ImFont* gameFont() override { return nullptr; }
    ImFont* blockFont() override { return nullptr; }
    ImFont* blockFontB() override { return nullptr; }
    ImFont* blockFontI() override { return nullptr; }
    ImFont* blockFontZ() override { return nullptr; }
    ImFont* codeFont() override { return nullptr; }
    Bytes* fontData() override { return nullptr; }
    bool generateTextQuad(Driver*, DriverSurface*, const Font*, const Char*, unsigned, const char*) override {
        return false;
    }
    void* states() override { return nullptr; }
    void states(void*) override {}
    double screenshotInterval() const override { return 0; }
    unsigned scheduleScreenshot(Driver*) override { return 0; }
    void scheduleScreenshot(Driver*, unsigned, double, double) override {}
    ScreenshotProcessor screenshotProcessor() override { return nullptr; }
    void screenshotProcessor(ScreenshotProcessor) override {}
    bool allowScreenshot(Driver*) override { return false; }
    void appendScreenshot(Driver*, Image*) override {}
    void clearScreenshots(Driver*) override {}
    std::size_t screenshotCount() override { return 0; }
    Image* screenshot(Driver*, std::size_t, DriverSurface**) override { return nullptr; }
};
int CountedGui::made = 0, CountedGui::destroyed = 0;

Gui* make_a() { ++CountedGui::made; return new CountedGui(0xA); }
Gui* make_a_again() { ++CountedGui::made; return new CountedGui(0xA0A); }
void destroy_counted(Gui* gui) { ++CountedGui::destroyed; delete gui; }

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
    gui_remove_creator(0xA);
    EXPECT_EQ(gui_create(0xA, nullptr), nullptr);
    EXPECT_EQ(CountedGui::made, 1);
}

TEST_F(GuiRegistry, SecondCreatorOfATypeReplacesTheFirst) {
    gui_add_creator(0xA, make_a, destroy_counted);
    gui_add_creator(0xA, make_a_again, destroy_counted);
    Gui* gui = gui_create(0xA, nullptr);
    EXPECT_EQ(gui->type(), 0xA0Au);
    delete gui;
}

TEST_F(GuiRegistry, DestroyOfAnUnregisteredTypeLeavesTheGuiAlive) {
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
    CountedGui gui(1);
    gui_destroy(&gui);
    EXPECT_EQ(CountedGui::made + CountedGui::destroyed, 0);
    gui_open();
}

TEST(GuiAbi, SlotsFollowTheLayerSlots) {
    struct Case {
        const char* name;
        long slot;
        long expected;
    } cases[] = {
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
    for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.name;
    EXPECT_EQ(sizeof(Gui::Char), 24u);
}
