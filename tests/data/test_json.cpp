/*
 * Checks when a script value is read as a JSON boolean: the type tag has to match, and the first
 * payload byte then gives the truth. Values built by one helper go through json_bool_from_value,
 * and both the returned pointer and the flag behind it are compared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "json.h"
#include "lmp_types.h"

namespace {

lm_value_t stacked(unsigned int type, unsigned char first_byte) {
    LMPStackedData data;
    // Cleared first, so that payloads differ in first_byte alone.
    memset(&data, 0, sizeof(data));
    data.bytes[0] = first_byte;
    lm_value_t v;
    lmp_new_stk(nullptr, &v, type, data);
    return v;
}

constexpr unsigned int JB = 0x4A42;

}  // namespace

TEST(JsonBoolFromValue, AnswersForJsonBooleansOnly) {
    struct Case {
        const char* what;
        lm_value_t value;
        bool answers;
        bool truth;
    };
    lm_value_t integer{};
    integer.type = LM_TYPE_INTEGER;
    integer.value.integer = 1;
    const Case cases[] = {
        {"true", stacked(JB, 1), true, true},
        {"any non-zero byte is true", stacked(JB, 0x80), true, true},
        {"false", stacked(JB, 0), true, false},
        {"another stacked type", stacked(0x5632, 1), false, false},
        {"the letters the other way round", stacked(0x424A, 1), false, false},
        {"an integer", integer, false, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected truth shows whether the
        // flag was written or left alone.
        bool before = !c.truth;
        bool flag = before;
        // Success hands back the address of flag itself, so null can mean "not a boolean" while
        // false stays a valid answer.
        bool* answer = json_bool_from_value(nullptr, nullptr, c.value, &flag);
        if (c.answers) {
            EXPECT_EQ(answer, &flag) << c.what;
            EXPECT_EQ(flag, c.truth) << c.what;
        } else {
            EXPECT_EQ(answer, nullptr) << c.what;
            EXPECT_EQ(flag, before) << c.what;
        }
    }
}

TEST(JsonBoolFromValue, NullOutAnswersNull) {
    // The value is a valid true, so the null result comes from the missing output alone.
    EXPECT_EQ(json_bool_from_value(nullptr, nullptr, stacked(JB, 1), nullptr), nullptr);
}
