// The object wrapper as a host and its libraries use it: life cycle and
// null tolerance, the debug entry handed between threads, the importing
// directories and the import search, type-name registries, the error
// registry, handler sets with their order and removal during dispatch, and
// the clocks that pace collections.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "lmp_hooks.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

namespace {

// Gives each test a freshly opened record in p and takes it down again. A test may reset or purge
// p, but has to leave it holding an open record, because TearDown expects the close to answer 0.
class Wrapper : public ::testing::Test {
protected:
    // Starts null because lmp_open refuses a pointer that already holds something.
    LMPInterpreter* p = nullptr;
    void SetUp() override {
        lmp_init();
        ASSERT_EQ(lmp_open(&p), 0);
    }
    void TearDown() override {
        // Needs the record, so it comes before the close. Tests that set no directories pass here
        // too, so the call has to accept a record without any.
        lmp_destroy_importing_directories(p);
        // A successful close also nulls the caller's pointer, which the next line checks.
        EXPECT_EQ(lmp_close(&p), 0);
        EXPECT_EQ(p, nullptr);
        // The error registry belongs to the process and not to p, so closing the record does not
        // empty it. Without this call a message set in one test would still be there in the next.
        lmp_clear_error_message();
        lmp_dispose();
    }
};

// Both refusals answer 3: an address whose pointer is already in use, and no address at all. The
// first must leave the held pointer as it was, or the open interpreter would be lost to its owner.
TEST_F(Wrapper, OpenRefusesAPointerThatHoldsAnInterpreter) {
    LMPInterpreter* held = p;
    EXPECT_EQ(lmp_open(&p), 3);
    EXPECT_EQ(p, held);
    EXPECT_EQ(lmp_open(nullptr), 3);
    // Goes from the record to the core interpreter and back, which has to end at the same record.
    EXPECT_EQ(lmp_get_interpreter_plus(lmp_get_interpreter(p)), p);
    ASSERT_NE(lmp_get_code_buffer(p), nullptr);
    // Index 1048575 is the last byte of one MiB, so this shows that the buffer reaches that far
    // and that its end starts out as zero.
    EXPECT_EQ(lmp_get_code_buffer(p)[1024 * 1024 - 1], 0);
    // The buffer is made once and keeps what the host writes in it.
    lmp_get_code_buffer(p)[0] = 'x';
    EXPECT_EQ(lmp_get_code_buffer(p)[0], 'x');
}

// Pins the defaults a host sees before it sets anything. Note that a fresh record counts as
// stopped, and is neither paused nor quitted.
TEST_F(Wrapper, FreshRecordState) {
    EXPECT_TRUE(lmp_debug_get_stopped(p));
    EXPECT_FALSE(lmp_debug_get_paused(p));
    EXPECT_FALSE(lmp_debug_get_quitted(p));
    EXPECT_EQ(lmp_debug_get_line_pointer(p), 0);
    EXPECT_EQ(lmp_get_gc_interval(p), 0.0f);
    EXPECT_TRUE(lmp_get_co_dispatch_on_stepped(p));
    // The first call answers the default true and stores false. The second answers that false and
    // puts true back, so the pair proves both the answer and the storing.
    EXPECT_TRUE(lmp_set_co_dispatch_on_stepped(p, false)) << "the setter answers the previous value";
    EXPECT_FALSE(lmp_set_co_dispatch_on_stepped(p, true));
    // Function addresses are compared through void*, so the check is on the identity of the
    // default functions and not on their output.
    EXPECT_EQ((void*)lmp_get_printer(p), (void*)printf);
    EXPECT_EQ((void*)lmp_get_inputer(p), (void*)lm_gets);
}

// The addresses of a, b and c serve as distinct tokens. The test compares them and does not read
// the integers, which is why they need no values.
TEST_F(Wrapper, ServiceSlotsKeepWhatTheyAreGiven) {
    int a, b, c;
    lmp_set_audio(p, &a);
    lmp_set_file_pather(p, &b);
    lmp_set_persist(p, &a, &c);
    lmp_set_output_shown(p, 7);
    lmp_set_multithreaded(p, true);
    EXPECT_EQ(lmp_get_audio(p), &a);
    EXPECT_EQ(lmp_get_file_pather(p), &b);
    void* second = nullptr;
    // The persist slot holds two pointers: one is the answer, the other goes out through the
    // argument. The call below passes null there and still gets the first.
    EXPECT_EQ(lmp_get_persist(p, &second), &a);
    EXPECT_EQ(second, &c);
    EXPECT_EQ(lmp_get_persist(p, nullptr), &a);
    EXPECT_EQ(lmp_get_output_shown(p), 7);
    EXPECT_TRUE(lmp_get_multithreaded(p));
}

// Every getter on a null record answers its neutral value and every setter
// does nothing, so a library may ask before a host attached anything.
TEST(WrapperWithoutRecord, NullIsToleratedEverywhere) {
    // A named variable is needed because purge, close and reset take the address of the pointer.
    // That gives two null forms to try: no address, and an address holding null.
    LMPInterpreter* none = nullptr;
    int x;
    lmp_set_audio(none, &x);
    lmp_set_co_dispatcher(none, &x);
    lmp_set_work_queue(none, &x);
    lmp_set_call_stack_threshold(none, 3);
    lmp_set_gc_interval(none, 1.0f);
    lmp_set_one_off_error_message(none, "x");
    lmp_debug_set_entry(none, "a", "b", "c");
    lmp_add_purging_handler(none, nullptr);
    lmp_purge(nullptr);
    lmp_purge(&none);
    // The calls in this table run while it is being built, before the first expectation is
    // checked. Each entry keeps only whether its answer was the neutral one, and the label tells
    // which one failed.
    const std::vector<std::pair<const char*, bool>> neutral = {
        {"audio", lmp_get_audio(none) == nullptr},
        {"co dispatcher", lmp_get_co_dispatcher(none) == nullptr},
        {"data sequence", lmp_get_data_sequence(none) == nullptr},
        {"file pather", lmp_get_file_pather(none) == nullptr},
        {"memory block", lmp_get_memory_block(none) == nullptr},
        {"network manager", lmp_get_network_manager(none) == nullptr},
        {"persist", lmp_get_persist(none, nullptr) == nullptr},
        {"plugin api", lmp_get_plugin_api(none) == nullptr},
        {"work queue", lmp_get_work_queue(none) == nullptr},
        {"multithreaded", !lmp_get_multithreaded(none)},
        {"output shown", lmp_get_output_shown(none) == 0},
        {"co dispatch on stepped", !lmp_get_co_dispatch_on_stepped(none)},
        {"set co dispatch", !lmp_set_co_dispatch_on_stepped(none, true)},
        {"stopped", lmp_debug_get_stopped(none)},
        {"quitted", lmp_debug_get_quitted(none)},
        {"paused", !lmp_debug_get_paused(none)},
        {"line", lmp_debug_get_line_pointer(none) == 0},
        {"entry", !lmp_debug_get_entry(none, nullptr, 0, nullptr, 0, nullptr, 0)},
        {"printer", lmp_get_printer(none) == nullptr},
        {"inputer", lmp_get_inputer(none) == nullptr},
        {"set printer", lmp_set_printer(none, printf) == 3},
        {"userdata", lmp_get_userdata(none) == nullptr && lmp_set_userdata(none, &x) == 3},
        {"interpreter", lmp_get_interpreter(none) == nullptr},
        {"interpreter plus", lmp_get_interpreter_plus(nullptr) == nullptr},
        {"code buffer", lmp_get_code_buffer(none) == nullptr},
        {"purging", !lmp_purging(none)},
        {"run", lmp_run(none) == 3 && lmp_load_string(none, "x", true) == 3 && lmp_load_file(none, "x") == 3},
        {"close", lmp_close(&none) == 3 && lmp_close(nullptr) == 3 && lmp_reset(&none, false) == 3},
        {"threshold", lmp_get_call_stack_threshold(none) == 0},
        {"interval", lmp_get_gc_interval(none) == 0.0f},
        {"one-off", lmp_get_one_off_error_message(none) == nullptr},
        {"cond evaluator", lmp_get_cond_evaluator(none) == nullptr},
        {"calc neg", lmp_get_calc_operator_neg(none) == nullptr},
        {"importing dirs", lmp_get_importing_directories(none) == nullptr},
        {"importing", lmp_importing(none).empty()},
        {"stacked name", std::string(lmp_get_stk_type_name(nullptr, 1)) == "VAL"},
        {"referenced name", std::string(lmp_get_ref_type_name(nullptr, 1)) == "REF"},
    };
    // Expects and does not assert, so one wrong answer does not hide the others.
    for (const auto& [what, ok] : neutral) EXPECT_TRUE(ok) << what;
}

// Builds the chain s, fork, fork_of_fork. From the last one the search has to take two steps to
// reach s, so stopping at the direct parent would fail.
TEST(WrapperWithoutRecord, ForkedRootFollowsForksToTheSource) {
    lmp_init();
    lm_interpreter_t* root = nullptr;
    // A null interpreter answers 3 whether or not there is somewhere to put the root.
    EXPECT_EQ(lmp_get_forked_root(nullptr, &root), 3);
    EXPECT_EQ(lmp_get_forked_root(nullptr, nullptr), 3);
    lm_interpreter_t* s = nullptr;
    ASSERT_EQ(lm_open(&s), 0);
    lm_interpreter_t* fork = nullptr;
    lm_interpreter_t* fork_of_fork = nullptr;
    ASSERT_EQ(lm_fork(&fork, s, true), 0);
    ASSERT_EQ(lm_fork(&fork_of_fork, fork, false), 0);
    EXPECT_EQ(lmp_get_forked_root(fork_of_fork, &root), 0);
    EXPECT_EQ(root, s);
    EXPECT_EQ(lmp_get_forked_root(s, &root), 0);
    EXPECT_EQ(root, s) << "an interpreter that is not a fork is its own root";
    // Taken down from the youngest to the source, so no interpreter goes while a fork of it is
    // still open.
    lm_join(&fork_of_fork);
    lm_join(&fork);
    lm_close(&s);
    lmp_dispose();
}

// The host polls with fixed buffers; an entry is handed out whole or not at
// all, and a buffer it does not fit keeps what it held.
TEST_F(Wrapper, DebugEntryIsHandedOutOnlyWhenEveryTextFits) {
    // These 4096 characters need 4097 bytes with the terminator, one more than the file buffer
    // below has.
    const std::string long_file(4096, 'f');
    struct Case {
        const char* what;
        const char* dir;
        std::string file;
        const char* code;
        // The size told to the getter, which may be less than the real buffer. "PRINT 1" has seven
        // characters, so 7 is refused for want of the terminator and 8 is enough.
        size_t code_size;
        bool answer;
    } cases[] = {
        {"empty entry", nullptr, "", nullptr, 64, false},
        {"directory and file without code", "d/", "main.bas", nullptr, 64, true},
        {"code only", nullptr, "", "PRINT 1", 64, true},
        {"file that does not fit, code that fits", "d/", long_file, "PRINT 1", 64, false},
        {"file and code that do not fit", "d/", long_file, "PRINT 1", 4, false},
        {"code that does not fit", "d/", "main.bas", "PRINT 1", 7, false},
        {"code that fits exactly", "d/", "main.bas", "PRINT 1", 8, true},
    };
    for (const Case& c : cases) {
        lmp_debug_set_entry(p, c.dir, c.file.c_str(), c.code);
        char dir[16], file[4096], code[64];
        // The fill makes any write visible: a refused call must leave the 'x' in place, and an
        // accepted one must end its text itself for the string comparisons to hold.
        memset(dir, 'x', sizeof dir);
        memset(file, 'x', sizeof file);
        memset(code, 'x', sizeof code);
        bool answer = lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, c.code_size);
        EXPECT_EQ(answer, c.answer) << c.what;
        if (answer) {
            EXPECT_STREQ(dir, c.dir ? c.dir : "") << c.what;
            EXPECT_EQ(std::string(file), c.file) << c.what;
            EXPECT_STREQ(code, c.code ? c.code : "") << c.what;
        } else {
            // In the refused cases that have a directory, "d/" would fit its buffer. Finding it
            // untouched shows that the sizes are checked before the first text is copied.
            EXPECT_EQ(dir[0], 'x') << c.what << ": a refused entry writes nothing";
            EXPECT_EQ(code[0], 'x') << c.what;
        }
    }
    lmp_debug_set_entry(p, "d/", "main.bas", "PRINT 1");
    char dir[16], file[64], code[64];
    EXPECT_TRUE(lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, sizeof code));
    EXPECT_TRUE(lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, sizeof code))
        << "reading does not clear the entry";
    // Posting three nulls empties the entry, and an empty entry is answered with false just like
    // one that does not fit.
    lmp_debug_set_entry(p, nullptr, nullptr, nullptr);
    EXPECT_FALSE(lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, sizeof code));
}

// The interpreter thread waits for its program with a long fallback; a
// posting wakes it (broken, this test would wait ten minutes), and with no
// posting the wait ends at its bound.
TEST_F(Wrapper, PostingAnEntryWakesItsWaiter) {
    // Nothing has been posted yet, so this returns through its one millisecond bound.
    lmp_debug_wait_entry(p, 1);
    std::atomic<bool> woken{false};
    std::thread poster([&] {
        // The thread may post before the wait below has begun. Repeating the posting each
        // millisecond lets one arrive during the wait, whichever side starts first.
        while (!woken.load()) {
            lmp_debug_set_entry(p, "d/", "main.bas", nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    lmp_debug_wait_entry(p, 600000);
    // Has to come before the join, since the poster loops until it sees the flag.
    woken.store(true);
    poster.join();
    char dir[16], file[16], code[16];
    EXPECT_TRUE(lmp_debug_get_entry(p, dir, sizeof dir, file, sizeof file, code, sizeof code));
    // With no record there is nothing to wait on, so this has to return at once and not after the
    // ten minutes it names.
    lmp_debug_wait_entry(nullptr, 600000);
}

// Copies the first count entries into strings, so a record can be compared with an expected list.
// Slots between count and capacity are not read.
std::vector<std::string> dirs_of(const LMPImportingDirs* record) {
    std::vector<std::string> dirs;
    for (int i = 0; i < record->count; ++i) dirs.push_back(record->dirs[i]);
    return dirs;
}

TEST_F(Wrapper, ImportingDirectoriesEachEndInASlash) {
    std::string twenty;
    std::vector<std::string> twenty_dirs;
    // Builds "d0;d1;" and so on up to "d19;", with the matching "d0/" to "d19/". The list ends in
    // a separator, which must not add a twenty-first entry.
    for (int i = 0; i < 20; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'd');
        twenty += name;
        twenty += ';';
        twenty_dirs.push_back(name + '/');
    }
    // Backslashes become slashes, and a slash is added only where the entry lacks one: "b\" gives
    // "b/" and "c/" stays. An empty entry between separators becomes "/", while "x;" gives one
    // entry and an empty list none.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a;b\\;c/", {"a/", "b/", "c/"}},
        {"x;", {"x/"}},
        {"a;;b", {"a/", "/", "b/"}},
        {"", {}},
        {"C:\\lib\\x", {"C:/lib/x/"}},
        {twenty, twenty_dirs},
    };
    for (const auto& [list, expected] : cases) {
        // Each round sets a new list on the same record, so this also covers replacing the
        // directories of the round before.
        LMPImportingDirs* record = lmp_set_importing_directories(p, list.c_str());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(dirs_of(record), expected) << list;
        // The getter answers the text as it was given, with its backslashes and separators, and
        // not the converted directories.
        EXPECT_STREQ(lmp_get_importing_directories(p), list.c_str());
        EXPECT_GE(record->capacity, record->count);
    }
    lmp_destroy_importing_directories(p);
    EXPECT_EQ(lmp_get_importing_directories(p), nullptr);
    // A second destroy finds nothing left and has to do no harm.
    lmp_destroy_importing_directories(p);
}

// Collects what the import search hands to its loader. The value accept_from is the number of
// calls to refuse before accepting: 0 takes the first text, 1 refuses one and takes the second.
struct ImportProbe {
    std::vector<std::string> texts;
    std::vector<std::string> names;
    int accept_from = 0;
};

// Its answer steers the search: false sends it on to the next place, true ends it. The imported
// name is read here because it is set only while the import runs.
bool probe_loader(LMPInterpreter* p, const char* text, void* arg) {
    ImportProbe* probe = (ImportProbe*)arg;
    probe->texts.push_back(text);
    probe->names.push_back(lmp_importing(p));
    // The text is counted before the comparison. With accept_from at 1 the first call gives 1 > 1,
    // false, and the second 2 > 1, true.
    return (int)probe->texts.size() > probe->accept_from;
}

// The stream is a temporary, so the file is flushed and closed by the time this returns and can be
// read at once.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(Wrapper, ImportTriesEachDirectoryThenTheNameItself) {
    // The process id keeps test runs that share a temporary directory apart.
    const std::string root = ::testing::TempDir() + "lmp_import_" + std::to_string(getpid());
    ASSERT_EQ(system(("mkdir -p " + root + "/one " + root + "/two").c_str()), 0);
    write_file(root + "/one/lib.bas", "first");
    write_file(root + "/two/lib.bas", "second");
    // The first directory does not exist. The search must pass over it without calling the loader,
    // so the texts below start with "first".
    lmp_set_importing_directories(p, (root + "/missing;" + root + "/one;" + root + "/two").c_str());

    ImportProbe refuse_first;
    refuse_first.accept_from = 1;
    EXPECT_TRUE(lmp_try_import(p, "lib.bas", probe_loader, &refuse_first));
    EXPECT_EQ(refuse_first.texts, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(refuse_first.names, (std::vector<std::string>{"lib.bas", "lib.bas"}));
    EXPECT_EQ(lmp_importing(p), "") << "the name being imported is restored afterwards";

    ImportProbe nowhere;
    EXPECT_FALSE(lmp_try_import(p, "absent.bas", probe_loader, &nowhere));
    // A file found nowhere leaves the loader uncalled, so the false answer comes from the search
    // and not from a refusal.
    EXPECT_TRUE(nowhere.texts.empty());

    // With no directories left, the full path can be found only by trying the name itself.
    lmp_set_importing_directories(p, "");
    ImportProbe by_name;
    EXPECT_TRUE(lmp_try_import(p, (root + "/two/lib.bas").c_str(), probe_loader, &by_name));
    EXPECT_EQ(by_name.texts, (std::vector<std::string>{"second"}));
    ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
}

// A code without a name answers "VAL" or "REF". The first registration is silent; a second one for
// the same code complains on stderr but still replaces the name.
TEST_F(Wrapper, TypeNameRegistriesReplaceAndDefault) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    EXPECT_STREQ(lmp_get_stk_type_name(s, 0x5632), "VAL");
    EXPECT_STREQ(lmp_get_ref_type_name(s, 0x42595445), "REF");
    ::testing::internal::CaptureStderr();
    lmp_register_stk_type_name(s, 0x5632, "VEC2");
    lmp_register_ref_type_name(s, 0x42595445, "BYTES");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
    lmp_register_stk_type_name(s, 0x5632, "VEC2B");
    lmp_register_ref_type_name(s, 0x42595445, "BYTES2");
    // The two messages carry no line break, so they appear joined.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Stacked type already registered.Referenced type already registered.");
    EXPECT_STREQ(lmp_get_stk_type_name(s, 0x5632), "VEC2B");
    EXPECT_STREQ(lmp_get_ref_type_name(s, 0x42595445), "BYTES2");
    EXPECT_STREQ(lmp_get_stk_type_name(s, 0x5633), "VAL") << "codes are told apart";
    std::string name = "COLOR4B";
    lmp_register_stk_type_name(s, 0x434C, name.c_str());
    // Overwrites the caller's string after registering it. A registry that had kept the pointer
    // would no longer answer the first text.
    name = "changed";
    EXPECT_STREQ(lmp_get_stk_type_name(s, 0x434C), "COLOR4B") << "the registry keeps its own copy";
}

// Sets one byte at the start and one at index 67, so a copy that stops early shows up as a
// difference.
TEST_F(Wrapper, StackedValuesCarryTypeAndData) {
    LMPStackedData data{};
    data.bytes[0] = 7;
    data.bytes[67] = 9;
    // The output value is optional: with null the stacked record is only returned, while the call
    // below writes it into v as well.
    LMPStacked alone = lmp_new_stk(nullptr, nullptr, 0x434C, data);
    EXPECT_EQ(alone.type, 0x434Cu);
    lm_value_t v{};
    lmp_new_stk(nullptr, &v, 0x434C, data);
    EXPECT_TRUE(lmp_is_stk(v));
    EXPECT_EQ(lmp_get_stk_type(v), 0x434Cu);
    LMPStackedData back{};
    lmp_get_stk_data(v, &back);
    EXPECT_EQ(memcmp(&back, &data, sizeof data), 0);
    lmp_get_stk_data(v, nullptr);
    EXPECT_EQ(lmp_get_stk(v).data.bytes[67], 9);
}

// Covers two separate stores. Messages by code belong to the process and are replaced when set
// again; the one-off message belongs to the record and is taken away by setting null.
TEST_F(Wrapper, ErrorRegistryIsProcessWideUntilCleared) {
    EXPECT_EQ(lmp_get_error_message(5), nullptr);
    lmp_set_error_message(3, "Invalid data");
    lmp_set_error_message(3, "Invalid data!");
    EXPECT_STREQ(lmp_get_error_message(3), "Invalid data!");
    EXPECT_EQ(lmp_get_error_message(5), nullptr);
    lmp_clear_error_message();
    EXPECT_EQ(lmp_get_error_message(3), nullptr);
    lmp_set_error_message(4, "Invalid operation");
    EXPECT_STREQ(lmp_get_error_message(4), "Invalid operation") << "a new registry after clearing";

    EXPECT_EQ(lmp_get_one_off_error_message(p), nullptr);
    lmp_set_one_off_error_message(p, "boom");
    EXPECT_STREQ(lmp_get_one_off_error_message(p), "boom");
    lmp_set_one_off_error_message(p, nullptr);
    EXPECT_EQ(lmp_get_one_off_error_message(p), nullptr);
}

// Handlers record into one log so the order across them shows.
std::vector<std::string> heard;

// Logs its name, then may remove another handler from the set that is being walked at that moment.
struct Purger : LMPPurgingHandler {
    std::string name;
    LMPInterpreter* p = nullptr;
    LMPPurgingHandler* removes = nullptr;
    void onPurging(LMPInterpreter* in) override {
        heard.push_back(name);
        if (removes) lmp_remove_purging_handler(in, removes);
    }
};

TEST_F(Wrapper, PurgingHandlersHearInAddressOrderAndRemovedOnesAreSkipped) {
    // Array elements have rising addresses, so the index fixes the expected order whatever the
    // order of registration.
    Purger handlers[3];
    const char* names[] = {"low", "middle", "high"};
    for (int i = 0; i < 3; ++i) handlers[i].name = names[i];
    lmp_add_purging_handler(p, &handlers[2]);
    lmp_add_purging_handler(p, &handlers[0]);
    lmp_add_purging_handler(p, &handlers[1]);
    lmp_add_purging_handler(p, &handlers[1]);
    heard.clear();
    lmp_purge(&p);
    // The flag outlasts the purge itself and stays up until the run further down.
    EXPECT_TRUE(lmp_purging(p));
    EXPECT_EQ(heard, (std::vector<std::string>{"low", "middle", "high"}))
        << "registration order does not matter, duplicates are stored once";

    // "low" is called first and takes "high" out before its turn. A walk over a copy of the set
    // would still call it.
    handlers[0].removes = &handlers[2];
    heard.clear();
    lmp_purge(&p);
    EXPECT_EQ(heard, (std::vector<std::string>{"low", "middle"})) << "a handler removed during the pass is not called";

    ASSERT_EQ(lmp_load_string(p, "x = 1\n", true), 0);
    EXPECT_EQ(lmp_run(p), 0);
    EXPECT_FALSE(lmp_purging(p)) << "a run clears the purging flag";
    // "high" already went during the second purge, so removing these two empties the set. The
    // handlers are locals and the record outlives them, so none may stay registered when the test
    // returns.
    lmp_remove_purging_handler(p, &handlers[0]);
    lmp_remove_purging_handler(p, &handlers[1]);
    heard.clear();
    EXPECT_EQ(lmp_reset(&p, false), 0);
    EXPECT_TRUE(heard.empty());
}

// Sends the three collection hooks into one log and keeps the last table pointer, so both the
// order and the argument can be checked.
struct Collector : LMPGCHandler {
    std::string name;
    void* table_seen = nullptr;
    void onPrepareGc(LMPInterpreter*, void* table) override { record("prepare", table); }
    void onPrevGc(LMPInterpreter*, void* table) override { record("prev", table); }
    void onPostGc(LMPInterpreter*, void* table) override { record("post", table); }
    void record(const char* step, void* table) {
        heard.push_back(name + " " + step);
        table_seen = table;
    }
};

}  // namespace

// What the collector calls; the core declares them for itself.
void lmp_on_prepare_gc(lm_interpreter_t* s, void* table);
void lmp_on_prev_gc(lm_interpreter_t* s, void* table);
void lmp_on_post_gc(lm_interpreter_t* s, void* table);
bool lmp_gc_now(lm_interpreter_t* s);
void lmp_on_cond(lm_interpreter_t* s, const lm_value_t* condition, lm_value_t* result);

namespace {

// Calls the hooks directly with the core interpreter, from which they have to find the record and
// its handlers. Each step goes through the whole set before the next one starts.
TEST_F(Wrapper, CollectionHooksReachEveryHandlerInAddressOrder) {
    Collector handlers[2];
    handlers[0].name = "a";
    handlers[1].name = "b";
    lmp_add_gc_handler(p, &handlers[1]);
    lmp_add_gc_handler(p, &handlers[0]);
    int table;
    heard.clear();
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_on_prepare_gc(s, &table);
    lmp_on_prev_gc(s, &table);
    lmp_on_post_gc(s, &table);
    EXPECT_EQ(heard, (std::vector<std::string>{"a prepare", "b prepare", "a prev", "b prev", "a post", "b post"}));
    // The later handler gets the same table pointer as was passed in; the test uses it as a token.
    EXPECT_EQ(handlers[1].table_seen, &table);
    heard.clear();
    // Without an interpreter there is no record to look up, so no handler is called.
    lmp_on_post_gc(nullptr, &table);
    EXPECT_TRUE(heard.empty());
    // Closing runs a last collection, which must not reach these handlers.
    lmp_remove_gc_handler(p, &handlers[0]);
    lmp_remove_gc_handler(p, &handlers[1]);
}

// The set is keyed by the address of the callable, as two of them cannot be compared by what they
// do. Whoever adds a checker has to keep that object and remove it through the same one.
TEST_F(Wrapper, AliveCheckersAreKeyedByTheCallableObject) {
    std::vector<int> marked;
    // Passes the collector's data pointer on to the marker, which treats it as the vector. One 42
    // in the vector therefore stands for one call of the checker.
    LMPAliveChecker checker = [](lm_interpreter_t*, void* data, lm_alive_marker_t marker) {
        lm_value_t v{};
        v.type = LM_TYPE_INTEGER;
        v.value.integer = 42;
        marker(nullptr, data, v);
    };
    lm_alive_marker_t marker = [](lm_interpreter_t*, void* data, lm_value_t v) {
        ((std::vector<int>*)data)->push_back(v.value.integer);
    };
    lmp_add_alive_checker(p, checker);
    lmp_add_alive_checker(p, checker);
    lmp_alive_checker(lmp_get_interpreter(p), &marked, marker);
    EXPECT_EQ(marked, std::vector<int>{42}) << "the same object is stored once";
    LMPAliveChecker copy = checker;
    lmp_remove_alive_checker(p, copy);
    marked.clear();
    lmp_alive_checker(lmp_get_interpreter(p), &marked, marker);
    EXPECT_EQ(marked, std::vector<int>{42}) << "a copy is another object and removes nothing";
    lmp_remove_alive_checker(p, checker);
    marked.clear();
    lmp_alive_checker(lmp_get_interpreter(p), &marked, marker);
    EXPECT_TRUE(marked.empty());
}

// The values go in as 3, 1, 2, so a collection that sorted them would give 1, 2, 3 and fail.
TEST_F(Wrapper, AliveValueCollectionMarksItsValuesInOrder) {
    LMPAliveValueColl values;
    for (int n : {3, 1, 2}) {
        lm_value_t v{};
        lmp_make_value(nullptr, nullptr, v, n);
        values.add(v);
    }
    std::vector<int> marked;
    values.mark(nullptr, &marked, [](lm_interpreter_t*, void* data, lm_value_t v) {
        ((std::vector<int>*)data)->push_back(v.value.integer);
    });
    EXPECT_EQ(marked, (std::vector<int>{3, 1, 2}));
}

TEST_F(Wrapper, CollectionIntervalPacesPushes) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    EXPECT_TRUE(lmp_gc_now(s));
    EXPECT_TRUE(lmp_gc_now(s)) << "interval 0 answers true every time";
    // At one second, the first question passes and starts the pause. The one right after it falls
    // inside that second and is refused.
    lmp_set_gc_interval(p, 1.0f);
    EXPECT_FLOAT_EQ(lmp_get_gc_interval(p), 1.0f);
    EXPECT_TRUE(lmp_gc_now(s)) << "a fresh stamp lets the first question through";
    EXPECT_FALSE(lmp_gc_now(s));
    EXPECT_TRUE(lmp_gc_now(nullptr));
    // Both become 0, which means no pacing. NaN needs its own care, as every ordering comparison
    // with it is false and a plain test for less than zero would let it through.
    for (float bad : {-2.0f, NAN}) {
        lmp_set_gc_interval(p, bad);
        EXPECT_EQ(lmp_get_gc_interval(p), 0.0f) << bad;
    }
}

// Seconds become nanoseconds in an unsigned 64-bit number, so 1.5 gives 1500000000. Negative
// values and NaN give 0. 1e30 seconds would be 1e39 nanoseconds, far above the limit near 1.8e19,
// and is held at the maximum.
TEST(WrapperClock, SecondsConvertWithClamping) {
    const std::vector<std::pair<double, unsigned long long>> cases = {
        {1.5, 1500000000ull}, {0.0, 0}, {-1.0, 0}, {NAN, 0}, {-INFINITY, 0}, {INFINITY, ~0ull}, {1e30, ~0ull},
    };
    for (const auto& [seconds, ns] : cases) EXPECT_EQ(lmp_dsecond_to_ulltime(seconds), ns) << seconds;
    EXPECT_DOUBLE_EQ(lmp_ulltime_to_dsecond(2500000000ull), 2.5);
    unsigned long long before = lmp_timestamp();
    lmp_sleep(0);
    // A negative wait has to return at once; taken as an unsigned number it would be enormous.
    lmp_sleep(-5);
    lmp_sleep(2);
    // Two milliseconds are 2000000 nanoseconds. Only the lower bound is checked, since a sleep may
    // last longer under load.
    EXPECT_GE(lmp_timestamp() - before, 2000000ull);
}

TEST_F(Wrapper, ConditionsOnUserTypesHoldUnlessTheEvaluatorSays) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lm_value_t condition{};
    lm_value_t result{};
    lmp_on_cond(s, &condition, &result);
    EXPECT_EQ(result.type, LM_TYPE_INTEGER);
    EXPECT_EQ(result.value.integer, 1);
    // Writes only the number and leaves the type of the result alone.
    lmp_set_cond_evaluator(p, [](lm_interpreter_t*, const lm_value_t*, lm_value_t* out) { out->value.integer = 0; });
    lmp_on_cond(s, &condition, &result);
    EXPECT_EQ(result.value.integer, 0);
    // A missing result has to be tolerated even with an evaluator set, although this evaluator
    // writes through the pointer it is given.
    lmp_on_cond(s, &condition, nullptr);
}

}  // namespace
