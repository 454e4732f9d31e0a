#pragma once

// A scratch folder with its own home for platform tests, so no test ever
// touches the real user's files. HOME points at root/home/ for the test's
// lifetime; everything is removed afterwards (links are not followed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orvane-platform-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        home = root + "/home/";
        std::filesystem::create_directories(home);
        const char* old = getenv("HOME");
        savedHome = old ? old : "";
        setenv("HOME", home.c_str(), 1);
    }

    void TearDown() override {
        setenv("HOME", savedHome.c_str(), 1);
        std::error_code error;
        std::filesystem::permissions(root, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(root, error);
    }

    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool exists(const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(path, error));
    }

    std::string root;
    std::string home;
    std::string savedHome;
};
