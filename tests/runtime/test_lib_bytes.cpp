// BYTES values as other libraries meet them: wrapping a buffer, finding it
// again, and a failed pop leaving every byte in place.
#include <gtest/gtest.h>

#include "lib_bytes.h"
#include "lmp_interpreter.h"
#include "host_libs.h"

namespace {

// Opening runs from the runtime to the host libraries to one interpreter, which then gets the
// libraries; TearDown closes them in reverse. The interpreter must go first, while the libraries
// it uses are still open.
class LibBytes : public ::testing::Test {
protected:
    void SetUp() override {
        lmp_init();
        host_libs_open();
        ASSERT_EQ(lmp_open(&p), LM_FUNC_OK);
        host_libs_use(p, true);
        s = lmp_get_interpreter(p);
    }
    void TearDown() override {
        lmp_close(&p);
        host_libs_close();
        lmp_dispose();
    }
    lm_value_t variable(const char* name) {
        lm_value_t v{};
        lm_get_value_by_name(s, &cursor, name, &v);
        return v;
    }
    LMPInterpreter* p = nullptr;
    lm_interpreter_t* s = nullptr;
    void* cursor = nullptr;
};

TEST_F(LibBytes, AFailedPopRemovesNothing) {
    // 4660 is 0x1234, stored low byte first as 0x34, 0x12. Those two bytes are too few for
    // pop_int, which must fail without consuming them.
    ASSERT_EQ(lmp_load_string(p, "b = bytes()\npush_u16(b, 4660)\nx = pop_int(b)\n", true), LM_FUNC_OK);
    EXPECT_NE(lmp_run(p), LM_FUNC_OK);
    EXPECT_EQ(lm_get_last_error(s, nullptr, nullptr, nullptr, nullptr), LM_EMPTY_COLLECTION);
    lm_value_t b = variable("B");
    Bytes* buffer = bytes_from_value(s, &cursor, &b);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->getSize(), 2u);
    EXPECT_EQ(buffer->get(0), 0x34);
    EXPECT_EQ(buffer->get(1), 0x12);
}

TEST_F(LibBytes, WrappedBuffersAreFoundAgainAndOthersAreNot) {
    ASSERT_EQ(lmp_load_string(p, "n = 1\nl = LIST()\n", true), LM_FUNC_OK);
    ASSERT_EQ(lmp_run(p), LM_FUNC_OK);
    Bytes* mine = bytes_create();
    mine->pushU8(7);
    lm_value_t wrapped = bytes_to_value(s, &cursor, mine);
    EXPECT_EQ(bytes_from_value(s, &cursor, &wrapped), mine);
    // A null buffer asks for a new, empty one, which the value then carries.
    lm_value_t fresh = bytes_to_value(s, &cursor, nullptr);
    Bytes* made = bytes_from_value(s, &cursor, &fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isEmpty());
    lm_value_t n = variable("N"), l = variable("L");
    // An integer, a list and a null pointer are each answered with null, so a caller can use the
    // lookup itself as the type test.
    EXPECT_EQ(bytes_from_value(s, &cursor, &n), nullptr);
    EXPECT_EQ(bytes_from_value(s, &cursor, &l), nullptr);
    EXPECT_EQ(bytes_from_value(s, &cursor, nullptr), nullptr);
    // A value without a holder is freed once it is taken and dropped.
    lm_ref_value(s, &cursor, wrapped);
    // Taking and dropping the reference frees the buffer as well, so mine must not be used from
    // here on.
    lm_unref_value(s, &cursor, wrapped);
    lm_ref_value(s, &cursor, fresh);
    lm_unref_value(s, &cursor, fresh);
}

}  // namespace
