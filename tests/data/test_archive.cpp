// The archive registry: kinds map to their creators, a second record
// replaces the first, and a kind without a record makes and frees nothing.
#include <gtest/gtest.h>

#include "archive.h"

namespace {

// The registry gets nothing but a pointer when it clones or destroys, so type() is what leads it
// back to the record of the kind. The other overrides are there to make the class concrete.
class FakeArchive : public Archive {
public:
    explicit FakeArchive(unsigned kind) : kind_(kind) {}
    unsigned type() const override { return kind_; }
    bool open(const char*, bool, bool) override { return false; }
    bool close() override { return false; }
    const char* password() const override { return nullptr; }
    void password(const char*) override {}
    bool packFromBytes(const char*, Bytes*) override { return false; }
    bool packFromFile(const char*, const char*, void*) override { return false; }
    bool unpackToBytes(const char*, Bytes*) override { return false; }
    bool unpackToFile(const char*, const char*, void*) override { return false; }
    bool unpackToDir(const char*, void*) override { return false; }

private:
    unsigned kind_;
};

// Creators are plain functions with no context argument, so they report through these shared
// counters.
int made = 0, destroyed = 0, cloned = 0, madeBySecond = 0;

// The comma operator counts the call first and then yields the new object.
Archive* make_first() { return ++made, new FakeArchive(7); }
Archive* make_second() { return ++madeBySecond, new FakeArchive(7); }
void destroy(Archive* a) { ++destroyed, delete a; }
Archive* clone(Archive* a) { return ++cloned, new FakeArchive(a->type()); }

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        archive_open();
        // The counters outlive a test, so each one starts them again from zero.
        made = destroyed = cloned = madeBySecond = 0;
    }
    void TearDown() override { archive_close(); }
};

TEST_F(Registry, CreatesClonesAndDestroysByKind) {
    EXPECT_EQ(nullptr, archive_create(7));
    archive_add_creator(7, make_first, destroy, clone);
    Archive* a = archive_create(7);
    ASSERT_NE(nullptr, a);
    Archive* b = archive_clone(a);
    ASSERT_NE(nullptr, b);
    archive_destroy(a);
    archive_destroy(b);
    EXPECT_EQ(1, made);
    EXPECT_EQ(1, cloned);
    // The clone is freed through the same record as the original, which makes two calls.
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(nullptr, archive_create(1));
}

TEST_F(Registry, TheSecondRecordOfAKindWins) {
    archive_add_creator(7, make_first, destroy, clone);
    archive_add_creator(7, make_second, destroy, clone);
    archive_destroy(archive_create(7));
    EXPECT_EQ(0, made);
    EXPECT_EQ(1, madeBySecond);
}

TEST_F(Registry, AnArchiveOfARemovedKindIsLeftAlive) {
    archive_add_creator(7, make_first, destroy, clone);
    Archive* a = archive_create(7);
    archive_remove_creator(7);
    // Removing a kind that is already gone must do no harm.
    archive_remove_creator(7);
    archive_destroy(a);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(nullptr, archive_clone(a));
    // With its record gone, archive_destroy left the object alone, so it was still valid for
    // archive_clone and has to be freed here.
    delete a;
}

}  // namespace
