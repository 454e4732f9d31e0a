#include <gtest/gtest.h>

#include "driver.h"

namespace {

struct RecordingDriver : Driver {
    void onAssertion(lm_interpreter_t*, const char* message, const char* file, int pos, unsigned short row,
                     unsigned short col) override {
        told = std::string(message ? message : "(null)") + (file ? file : "") + " " + std::to_string(pos) + " " +
               std::to_string(row) + ":" + std::to_string(col);
    }
    void allocate(MemoryBlock*) override {}
    std::string told;
};

}  // namespace

TEST(DriverManager, LivesFromOpenToClose) {
    EXPECT_EQ(DriverManager::instance(), nullptr);
    DriverManager::open();
    DriverManager* manager = DriverManager::instance();
    ASSERT_NE(manager, nullptr);
    DriverManager::open();
    EXPECT_EQ(DriverManager::instance(), manager) << "a second open keeps the registry";
    EXPECT_EQ(manager->getMain(), nullptr);

    RecordingDriver driver;
    manager->setMain(&driver);
    DriverManager::instance()->getMain()->onAssertion(nullptr, "x > 0", nullptr, 12, 3, 7);
    EXPECT_EQ(driver.told, "x > 0 12 3:7");
    manager->setMain(nullptr);
    EXPECT_EQ(manager->getMain(), nullptr);

    DriverManager::close();
    EXPECT_EQ(DriverManager::instance(), nullptr);
    DriverManager::close();
}
