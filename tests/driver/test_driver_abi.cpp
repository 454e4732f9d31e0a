// Plugins call the main driver and its layers through their virtual tables,
// so the slot of every operation is part of the binary interface. These
// slots were read off the frozen declaration; a change here breaks every
// plugin built before it.
#include <gtest/gtest.h>

#include "driver.h"
#include "driver_records.h"
#include "vtable_slots.h"

TEST(DriverAbi, DriverSlotsAreFrozen) {
    const SlotCase cases[] = {
        {"config", slot_of(&Driver::config), 0},
        {"slot", slot_of(&Driver::slot), 16},
        {"onGet", slot_of(&Driver::onGet), 33},
        {"onAssertion", slot_of(&Driver::onAssertion), 41},
        {"allocate", slot_of(&Driver::allocate), 43},
        {"run", slot_of(&Driver::run), 52},
        {"createSurface(blank)",
         slot_of(static_cast<void (Driver::*)(DriverSurface&, int, int)>(&Driver::createSurface)), 56},
        {"setRendererDefaultBatchForShapes", slot_of(&Driver::setRendererDefaultBatchForShapes), 77},
        {"clearTiles", slot_of(&Driver::clearTiles), 90},
        {"clearRenderables", slot_of(&Driver::clearRenderables), 101},
        {"sync", slot_of(&Driver::sync), 126},
        {"cls", slot_of(&Driver::cls), 127},
        {"ext", slot_of(&Driver::ext), 150},
        {"inputRequested", slot_of(&Driver::inputRequested), 155},
        {"keyp", slot_of(&Driver::keyp), 174},
    };
    expect_slots(cases);
}

TEST(DriverAbi, LayerAndManagerSlotsAreFrozen) {
    EXPECT_EQ(slot_of(&Driven::dtor), 0);
    EXPECT_EQ(slot_of(&Driven::render), 13);
    EXPECT_EQ(slot_of(&Driven::onAssertion), 22);
    EXPECT_EQ(slot_of(&Driven::onSync), 30);
    // The manager's two destructors come first.
    EXPECT_EQ(slot_of(static_cast<Driver* (DriverManager::*)()>(&DriverManager::getMain)), 5);
    EXPECT_EQ(slot_of(&DriverManager::remove), 9);
    EXPECT_EQ(slot_of(&DriverSprite::frameCount), 13);
    EXPECT_EQ(slot_of(&DriverSprite::flipCondition), 33);
}
