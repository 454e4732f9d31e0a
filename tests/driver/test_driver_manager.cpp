/*
 * Checks the registry of drivers: how long it lives, which driver is its main one, and how drivers
 * are made and destroyed by type. driver_open creates the single registry and driver_close ends
 * it, destroying the drivers still in it. A creator is a pair of functions stored under a type;
 * driver_create calls the first and driver_destroy the second, which leaves its name in a shared
 * list so that a test can tell which one ran. Each test closes the registry it opened, because the
 * next one expects to start without any.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "driver_sdl.h"
#include "recording_layer.h"
#include "lmp_interpreter.h"
#include "work_queue.h"

namespace {

std::vector<std::string> destroyed;

Driver* make_sdl(lm_interpreter_t*, bool threaded, DriverInterpreterHook open, DriverInterpreterHook close,
                 DriverConfig* config) {
    return lmp_new<DriverSdl>(threaded, open, close, config);
}

void destroy_sdl(Driver* driver) {
    destroyed.push_back("first");
    driver_sdl_destroy(driver);
}

void destroy_sdl_again(Driver* driver) {
    destroyed.push_back("second");
    driver_sdl_destroy(driver);
}

// Returns the row it was given, so a result equal to the row proves that the hook ran and got its
// arguments.
int counting_stepper(lm_interpreter_t*, const char*, unsigned short row, unsigned short, bool, bool) { return row; }

}  // namespace

TEST(DriverManager, LivesFromOpenToClose) {
    EXPECT_EQ(DriverManager::instance(), nullptr);
    driver_open(counting_stepper);
    DriverManager* manager = DriverManager::instance();
    ASSERT_NE(manager, nullptr);
    DriverManager::open();
    EXPECT_EQ(DriverManager::instance(), manager) << "a second open keeps the registry";
    EXPECT_EQ(manager->getMain(), nullptr);
    EXPECT_EQ(manager->stepper()(nullptr, nullptr, 7, 0, false, false), 7);
    driver_close();
    EXPECT_EQ(DriverManager::instance(), nullptr);
    // Closing again without a registry does nothing.
    driver_close();

    EXPECT_EQ(driver_run_stepper(nullptr, nullptr, 7, 0, false, false), 0) << "no registry: nothing to run";
    driver_open(nullptr);
    EXPECT_FALSE(DriverManager::instance()->stepper()) << "a null hook installs an empty one";
    EXPECT_EQ(driver_run_stepper(nullptr, nullptr, 7, 0, false, false), 0) << "an empty hook is never called";
    driver_close();
    driver_open(counting_stepper);
    EXPECT_EQ(driver_run_stepper(nullptr, nullptr, 9, 0, false, false), 9);
    driver_close();
}

TEST(DriverManager, MainDriverAndAssertions) {
    driver_open(nullptr);
    DriverManager* manager = DriverManager::instance();
    // Unlike driver_create, this also puts the new driver into the registry and makes it the main
    // one.
    Driver* driver = driver_sdl_create(false, true, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(manager->getMain(), driver);
    EXPECT_TRUE(manager->has(driver));
    std::vector<std::string> log;
    driver->driven(new RecordingLayer(&log));
    manager->getMain()->onAssertion(nullptr, "x > 0", nullptr, 12, 3, 7);
    EXPECT_EQ(log, std::vector<std::string>{"layer assert x > 0 12 3:7"});

    // The driver is already registered. Adding it again stores no second entry, so the one remove
    // below is enough to take it out.
    manager->add(driver);
    manager->remove(driver);
    EXPECT_EQ(manager->getMain(), nullptr) << "removing the main driver leaves none";
    EXPECT_FALSE(manager->has(driver));
    driver->clearDrivens();
    // Once removed, the driver is no longer destroyed by driver_close, so the test has to do it.
    driver_sdl_destroy(driver);
    driver_close();
}

TEST(DriverRegistry, CreatorsByType) {
    destroyed.clear();
    driver_open(nullptr);
    EXPECT_EQ(driver_create(DRIVER_SDL_TYPE, nullptr, false, nullptr, nullptr, nullptr), nullptr)
        << "no creator yet";
    driver_add_creator(DRIVER_SDL_TYPE, make_sdl, destroy_sdl);
    driver_add_creator(DRIVER_SDL_TYPE, make_sdl, destroy_sdl_again);
    DriverConfig config;
    config.width = 800;
    Driver* driver = driver_create(DRIVER_SDL_TYPE, nullptr, false, nullptr, nullptr, &config);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->type(), 0x534Cu);
    EXPECT_EQ(driver->config().width, 800);
    EXPECT_FALSE(DriverManager::instance()->has(driver)) << "the creator neither adds nor opens";
    // Finds the destroy function through the driver's type, so it works for a driver that was
    // never added.
    driver_destroy(driver);
    EXPECT_EQ(destroyed, std::vector<std::string>{"second"}) << "adding again replaced both functions";

    // Closing destroys every live driver through its type's function.
    DriverManager::instance()->add(driver_create(DRIVER_SDL_TYPE, nullptr, false, nullptr, nullptr, nullptr));
    // Two live drivers at closing add two more entries to the one already in the list.
    DriverManager::instance()->add(driver_create(DRIVER_SDL_TYPE, nullptr, false, nullptr, nullptr, nullptr));
    driver_close();
    EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "second", "second"}));

    driver_open(nullptr);
    driver_add_creator(DRIVER_SDL_TYPE, make_sdl, destroy_sdl);
    driver_remove_creator(DRIVER_SDL_TYPE);
    // Removing a type that has no creator is allowed.
    driver_remove_creator(0x1234);
    EXPECT_EQ(driver_create(DRIVER_SDL_TYPE, nullptr, false, nullptr, nullptr, nullptr), nullptr);
    // This driver lives on the stack, so it must not be freed through a destroy function; it is
    // destroyed at the end of the test.
    DriverSdl orphan(false, nullptr, nullptr, nullptr);
    driver_destroy(&orphan);  // no creator: nothing happens
    driver_close();
}
