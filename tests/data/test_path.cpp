#include <gtest/gtest.h>

#include "path.h"

TEST(PathUniform, TurnsBackslashesIntoSlashesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\games\\disk\\", "C:/games/disk/"},  {"a\\\\b", "a//b"},       {"mixed/and\\back", "mixed/and/back"},
        {"already/uniform/", "already/uniform/"}, {"./a/../b", "./a/../b"}, {"", ""},
    };
    for (const auto& [given, expected] : cases) {
        std::string path = given;
        Path::uniform(path);
        EXPECT_EQ(path, expected) << given;
    }
}
