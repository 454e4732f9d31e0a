#pragma once
// A scratch content folder (platform_fixture.h) with the wrapper's memory
// and a windowless SDL driver as the main driver, which surfaces are made
// through and the player's own asset readers read with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "asset_kinds.h"
#include "driver_sdl.h"
#include "lmp_interpreter.h"
#include "platform_fixture.h"

class AssetTest : public PlatformTest {
protected:
    static void SetUpTestSuite() {
        lmp_init();
        DriverManager::open();
        driver = new DriverSdl(false, nullptr, nullptr, nullptr);
        DriverManager::instance()->setMain(driver);
    }
    static void TearDownTestSuite() {
        DriverManager::instance()->setMain(nullptr);
        driver->clearRenderables();
        delete driver;
        driver = nullptr;
        DriverManager::close();
    }

    void SetUp() override {
        PlatformTest::SetUp();
        content = root + "/content";
        std::filesystem::create_directories(content);
    }

    std::string path(const std::string& name) const { return content + "/" + name; }

    // An asset of the kind opened on content/name, which holds text (no
    // file at all when text is null), then loaded.
    template <typename Kind>
    Kind* opened(Kind* asset, const std::string& name, const char* text) {
        if (text) write(path(name), text);
        asset->open(path(name).c_str());
        asset->load();
        return asset;
    }

    static ino_t inode(const std::string& file) {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // The names in the content folder, to see that no temporary is left.
    std::string listing() const {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(content))
            names += entry.path().filename().string() + ";";
        return names;
    }

    // Runs check with the content folder made read-only, as a user who is
    // not root (root writes into any folder): in a child process that gives
    // up root first. Answers check's answer.
    bool inReadOnlyContent(const std::function<bool()>& check) {
        chmod(root.c_str(), 0755);
        chmod(content.c_str(), 0555);
        pid_t child = fork();
        if (child == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
            _exit(check() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        chmod(content.c_str(), 0755);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    static inline DriverSdl* driver = nullptr;
    std::string content;
};

// Destroys an asset at the end of a scope, after unloading what it holds.
template <typename Kind>
struct AssetHandle {
    explicit AssetHandle(Kind* made) : asset(made) {}
    ~AssetHandle() {
        if (!asset) return;
        asset->unload();
        Asset::destroy(*asset);
    }
    AssetHandle(const AssetHandle&) = delete;
    AssetHandle& operator=(const AssetHandle&) = delete;
    Kind* operator->() const { return asset; }
    Kind* get() const { return asset; }
    Kind* asset;
};
