// The quantizer setters exist for the boot program only, and clones of
// IMAGE values are pictures of their own.
#include <gtest/gtest.h>

#include "image.h"
#include "lib_image.h"
#include "script_fixture.h"

using namespace host_fixture;

namespace {

class ImageScripts : public ScriptTest {};

TEST_F(ImageScripts, QuantizerSettersAreGoneAfterTheBootProgram) {
    // Runs while the setters still exist. The group size of -3 is raised to 1, while a threshold
    // of 0 is stored as given.
    EXPECT_EQ(0, run("set_image_quantizer_rgba_weight(2, 3, 4, 5)\nset_image_quantizer_group_size(-3)\n"
                     "set_image_quantizer_editable_threshold(0)\n"));
    EXPECT_EQ(2, image_get_quantizer_red_weight());
    EXPECT_EQ(5, image_get_quantizer_alpha_weight());
    EXPECT_EQ(1, image_get_quantized_group_size());
    EXPECT_EQ(0, image_get_quantizer_editable_threshold());
    booted_lib_image(p);
    // The call now ends in a reported error, so the size stays 1 instead of becoming 9.
    run("set_image_quantizer_group_size(9)\n");
    EXPECT_EQ(1, image_get_quantized_group_size());
    EXPECT_FALSE(report_errors().empty());
    // These settings are reached without an interpreter, so they are set again here instead of
    // being left at the script's values.
    image_set_quantizer_rgba_weight(1, 1, 1, 4);
    image_set_quantizer_group_size(8);
    image_set_quantizer_editable_threshold(262144);
}

TEST_F(ImageScripts, ValuesWrapAndGiveBackTheirImage) {
    Image* image = image_create();
    image->loadBlank(2, 3, 4);
    lm_value_t value = image_to_value(bas(), nullptr, image);
    // The same pointer comes back, so wrapping does not copy the image.
    EXPECT_EQ(image, image_from_value(bas(), nullptr, &value));
    lm_value_t number{};
    number.type = LM_TYPE_INTEGER;
    EXPECT_EQ(nullptr, image_from_value(bas(), nullptr, &number));
    EXPECT_EQ(LM_TYPE_NIL, image_to_value(bas(), nullptr, nullptr).type);
    // The image gets no destroy call of its own here; a reference is taken and then dropped, after
    // its last use.
    lm_ref_value(bas(), nullptr, value);
    lm_unref_value(bas(), nullptr, value);
}

}  // namespace
