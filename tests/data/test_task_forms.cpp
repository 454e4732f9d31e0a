// The task forms of the zip and database functions, reached as a plugin
// reaches them: the script function IN_BACKGROUND sets the async flag
// through the host-function table (slot 119) while its argument is
// evaluated, queues the TASK that comes back on the interpreter's work
// queue and answers it; SETTLE waits until the queue has answered the task
// and gives its result. Programs run through the headless host over a disk
// folder the test writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bytes.h"
#include "headless_host.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "plugin_abi.h"
#include "task.h"
#include "work_queue.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace {

Task* task_of(lm_interpreter_t* s, const lm_value_t& value) {
    void* data = nullptr;
    if (value.type != LM_TYPE_USERTYPE_REF || lm_get_ref_value(s, nullptr, value, &data) != LM_FUNC_OK || !data)
        return nullptr;
    auto* ref = static_cast<LMPReferenced*>(data);
    return ref->type == TASK_TYPE ? static_cast<Task*>(ref->data) : nullptr;
}

WorkQueue* queue_of(lm_interpreter_t* s) {
    return static_cast<WorkQueue*>(lmp_get_work_queue(lmp_get_interpreter_plus(s)));
}

// IN_BACKGROUND(call): the call's TASK, queued; anything else is refused.
int in_background(lm_interpreter_t* s, void** l) {
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    auto* api = static_cast<LMPAPI*>(lmp_get_plugin_api(p));
    lm_value_t value = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    api->lmp_set_async(p, true);
    result = lm_pop_value(s, l, &value);
    api->lmp_set_async(p, false);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Task* task = task_of(s, value);
    if (!task) {
        if (lmp_is_ref(value)) lm_unref_value(s, l, value);
        return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    queue_of(s)->push(task);
    return lm_push_value(s, l, value);
}

// SETTLE(task): the task's result once the queue has answered it; a task
// still unanswered after a minute fails the run.
int settle(lm_interpreter_t* s, void** l) {
    lm_value_t value = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &value);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    if (result != LM_FUNC_OK) return result;
    Task* task = task_of(s, value);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (task && !task->responsed() && std::chrono::steady_clock::now() < give_up) {
        queue_of(s)->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!task || !task->responsed()) {
        if (lmp_is_ref(value)) lm_unref_value(s, l, value);
        return lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    }
    lm_value_t answer = task->result();
    if (lmp_is_ref(answer)) lm_ref_value(s, l, answer);
    lm_unref_value(s, l, value);
    return lm_push_value(s, l, answer);
}

class TaskForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        disk = fs::temp_directory_path() / ("orvane-task-forms-" + std::to_string(::getpid()));
        fs::create_directories(disk / "content");
        headless_open_process();
    }
    static void TearDownTestSuite() {
        headless_close_process();
        fs::remove_all(disk);
    }

    // What the program prints, each error report condensed to its message
    // and the dispatcher's fiber lines left out.
    static std::string run(const std::string& program) {
        LMPInterpreter* p = headless_open(first, disk.c_str());
        first = false;
        EXPECT_NE(p, nullptr);
        if (!p) return "";
        lm_interpreter_t* s = lmp_get_interpreter(p);
        lm_register_func(s, "IN_BACKGROUND", in_background);
        lm_register_func(s, "SETTLE", settle);
        ::testing::internal::CaptureStdout();
        if (lmp_load_string(p, program.c_str(), true) == LM_FUNC_OK) headless_run(p);
        std::string printed = ::testing::internal::GetCapturedStdout();
        headless_close(p);
        std::string out;
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Error:", 0) == 0 || line.rfind("    Ln ", 0) == 0 || line.rfind("    Code ", 0) == 0 ||
                line.rfind("Created main fiber", 0) == 0 || line.rfind("Destroyed main fiber", 0) == 0)
                continue;
            if (line.rfind("    Message: ", 0) == 0) line = "Error: " + line.substr(13);
            out += line + "\n";
        }
        return out;
    }

    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static fs::path disk;
    static bool first;
};

fs::path TaskForms::disk;
bool TaskForms::first = true;

TEST_F(TaskForms, CompressAndDecompressAnswerATaskWhoseResultIsTheBytes) {
    EXPECT_EQ(run(R"BAS(
b = bytes()
FOR k = 1 TO 300
    push_u8(b, k MOD 7)
NEXT
t = IN_BACKGROUND(compress(b))
PRINT TYPE(t);
c = SETTLE(t)
PRINT TYPE(c), " ", LEN(c) < LEN(b), " ", GET(c, 0), " ", GET(c, 1);
d = SETTLE(IN_BACKGROUND(decompress(c)))
same = LEN(d) = LEN(b)
FOR k = 0 TO LEN(b) - 1
    IF GET(d, k) <> GET(b, k) THEN same = 0
NEXT
PRINT LEN(d), " ", same;
PRINT SETTLE(IN_BACKGROUND(decompress(b)));
e = compress(b)
same = LEN(e) = LEN(c)
FOR k = 0 TO LEN(c) - 1
    IF GET(e, k) <> GET(c, k) THEN same = 0
NEXT
PRINT LEN(SETTLE(IN_BACKGROUND(compress(bytes())))), " ", same;
)BAS"),
              "TASK\nBYTES 1 120 156\n300 1\nNIL\n8 1\n")
        << "a zlib stream at the default level, byte for byte what the immediate form makes";
}

TEST_F(TaskForms, PackUnpackAndUnpackAllAnswerTasksThatDoTheWork) {
    std::ofstream(disk / "source.txt") << "from a file";
    std::string printed = run(R"BAS(
b = bytes()
FOR k = 1 TO 300
    push_u8(b, k MOD 7)
NEXT
z = zip()
PRINT OPEN(z, "tasks.zip", 1), " ", SETTLE(IN_BACKGROUND(PACK(z, "a.bin", b))), " ", SETTLE(IN_BACKGROUND(PACK(z, "f.txt", "source.txt")));
PRINT SETTLE(IN_BACKGROUND(PACK(z, "g.txt", "no_such_file.txt"))), " ", SETTLE(IN_BACKGROUND(unpack_all(z, "all")));
PRINT CLOSE(z), " ", OPEN(z, "tasks.zip", 0);
u = bytes()
push_u8(u, 42)
PRINT SETTLE(IN_BACKGROUND(UNPACK(z, "a.bin", u))), " ", LEN(u), " ", GET(u, 0), " ", GET(u, 299);
PRINT SETTLE(IN_BACKGROUND(UNPACK(z, "missing", u))), " ", LEN(u);
PRINT SETTLE(IN_BACKGROUND(UNPACK(z, "f.txt", "copy.txt"))), " ", SETTLE(IN_BACKGROUND(PACK(z, "h.bin", b)));
PRINT SETTLE(IN_BACKGROUND(unpack_all(z, "all")));
' A destination dropped with its task before the worker is done gets nothing.
v = bytes()
t = IN_BACKGROUND(UNPACK(z, "a.bin", v))
v = 0
t = 0
gc()
PRINT LEN(SETTLE(IN_BACKGROUND(compress(bytes()))));
)BAS");
    EXPECT_EQ(printed, "1 1 1\n0 0\n1 1\n1 300 1 6\n0 0\n1 0\n1\n8\n");
    EXPECT_EQ(contents(disk / "copy.txt"), "from a file");
    EXPECT_EQ(contents(disk / "all" / "f.txt"), "from a file");
    EXPECT_EQ(fs::file_size(disk / "all" / "a.bin"), 300u);
}

// A task that outlives its TASK value and its ZIP value still has the
// archive to work on, and finishes it; the value's end waits for the
// worker. The entries are a megabyte of noise each, so the worker is still
// packing when the script lets go.
TEST_F(TaskForms, ATaskKeepsItsArchiveWhenTheScriptDropsBoth) {
    std::string noise(1 << 20, '\0');
    unsigned state = 12345;
    for (char& c : noise) c = (char)((state = state * 1103515245u + 12345u) >> 24);
    std::ofstream(disk / "noise.bin", std::ios::binary) << noise;
    std::string printed = run(R"BAS(
z = zip()
PRINT OPEN(z, "dropped.zip", 1);
FOR k = 1 TO 8
    t = IN_BACKGROUND(PACK(z, "e" + STR(k), "noise.bin"))
NEXT
z = 0
t = 0
gc()
PRINT LEN(SETTLE(IN_BACKGROUND(compress(bytes()))));
)BAS");
    EXPECT_EQ(printed, "1\n8\n");
    Zip reader;
    ASSERT_TRUE(reader.open((disk / "dropped.zip").c_str(), false, false));
    Bytes* entry = bytes_create();
    EXPECT_TRUE(reader.unpackToBytes("e8", entry));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(entry->data()), entry->getSize()), noise);
    bytes_destroy(entry);
}

TEST_F(TaskForms, QueryAndExecAnswerTasks) {
    EXPECT_EQ(run(R"BAS(
q = CHR(39)
db = database()
PRINT OPEN(db, "tasks.db");
t = IN_BACKGROUND(exec(db, "CREATE TABLE t (x, y); INSERT INTO t VALUES (1, " + q + "one" + q + "); INSERT INTO t VALUES (2.5, NULL)"))
PRINT TYPE(t), " ", SETTLE(t);
r = SETTLE(IN_BACKGROUND(query(db, "SELECT x, y FROM t ORDER BY x")))
a = r(0)
b = r(1)
PRINT LEN(r), " ", a(0), " ", a(1), " ", b(0), " ", b(1);
PRINT LEN(SETTLE(IN_BACKGROUND(query(db, "SELECT * FROM t WHERE x = 7"))));
PRINT SETTLE(IN_BACKGROUND(query(db, "SELEC nonsense"))), " ", SETTLE(IN_BACKGROUND(exec(db, "INSERT INTO nowhere VALUES (1)")));
closed = database()
PRINT SETTLE(IN_BACKGROUND(query(closed, "SELECT 1"))), " ", SETTLE(IN_BACKGROUND(exec(closed, "SELECT 1")));
PRINT LEN(query(db, "SELECT * FROM t"));
r = IN_BACKGROUND(query(1, "SELECT 1"))
)BAS"),
              "1\nTASK NIL\n2 1 one 2.5 NIL\n0\nNIL NIL\nNIL NIL\n2\nError: Unexpected type.\n");
}

// The immediate forms are untouched by the flag's being there.
TEST_F(TaskForms, WithoutTheFlagTheFunctionsAnswerAtOnce) {
    EXPECT_EQ(run(R"BAS(
db = database()
PRINT OPEN(db, ":memory:"), " ", TYPE(query(db, "SELECT 1")), " ", TYPE(compress(bytes()));
)BAS"),
              "1 LIST BYTES\n");
}

}  // namespace
