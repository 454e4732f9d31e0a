#pragma once
// A scratch folder with its own home (platform_fixture.h), the wrapper's
// memory and the ZIP kind registered, and a disk folder "disk" inside it.
#include <gtest/gtest.h>

#include <string>

#include "archive.h"
#include "disk.h"
#include "lmp_interpreter.h"
#include "platform_fixture.h"
#include "zip_archive.h"

class DiskTest : public PlatformTest {
protected:
    static void SetUpTestSuite() {
        lmp_init();
        archive_open();
        archive_add_creator(ZIP_ARCHIVE_TYPE, zip_create, zip_destroy, zip_clone);
    }
    static void TearDownTestSuite() {
        archive_close();
        lmp_dispose();
    }

    void SetUp() override {
        PlatformTest::SetUp();
        folder = root + "/disk";
        content = folder + "/content";
        Disk::diskDirectory((root + "/disks").c_str());
    }
    void TearDown() override {
        Disk::diskDirectory(nullptr);
        PlatformTest::TearDown();
    }

    // A disk over `folder` whose content folder holds info.json with `info`.
    Disk* diskWithInfo(const std::string& info) {
        write(content + "/info.json", info);
        return disk_create("TEST", folder.c_str());
    }

    std::string folder;
    std::string content;
};

// Destroys a disk at the end of a scope.
struct DiskHandle {
    explicit DiskHandle(Disk* made) : disk(made) {}
    ~DiskHandle() {
        if (disk) disk_destroy(disk);
    }
    DiskHandle(const DiskHandle&) = delete;
    DiskHandle& operator=(const DiskHandle&) = delete;
    Disk* operator->() const { return disk; }
    Disk* disk;
};
