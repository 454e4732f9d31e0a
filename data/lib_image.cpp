/*
 * Lets scripts create, load, save, resize and edit pictures held in counted reference values. The
 * `image` function makes an Image and image_to_value wraps it with its destructor, clone function
 * and member hook; verbs and hooks then reach the object through image_of. use_lib_image registers
 * the type name and the functions on every call, but the verbs only when `first` is set. The
 * quantizer setters are callable only until booted_lib_image withdraws their names.
 */
#include "lib_image.h"

#include <climits>
#include <string>

#include "lib_common.h"
#include "lib_bytes.h"
#include "lib_complex.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"
#include "script_refs.h"

namespace {

// The order counts: use_lib_image binds these names to setters by index, so entry 1 must stay the
// name for set_group_size. booted_lib_image removes the same entries.
const char* const BOOT_ONLY_FUNCTIONS[] = {"set_image_quantizer_rgba_weight", "set_image_quantizer_group_size",
                                           "set_image_quantizer_editable_threshold"};

void image_dtor(lm_interpreter_t*, void* data) { image_destroy(static_cast<Image*>(data)); }

// The copy must first get the source's width, height and bits through loadBlank; copyFrom runs
// only when that worked.
void* image_clone(lm_interpreter_t*, void* data) {
    auto* source = static_cast<Image*>(data);
    if (!source) return nullptr;
    Image* copy = image_create();
    if (copy && copy->loadBlank(source->width(), source->height(), source->bits())) copy->copyFrom(source);
    return copy;
}

Image* image_of(lm_interpreter_t* s, const lm_value_t& value) {
    return static_cast<Image*>(script_ref_data(s, value, IMAGE_TYPE_CODE));
}

// The size of a buffer as the int the decoders take; larger buffers are no
// picture this system reads.
bool buffer_size(Bytes* bytes, int* size) {
    // Tested before the cast, because a size above INT_MAX cannot be held in an int. `*size` is
    // left untouched on false.
    if (bytes->getSize() > static_cast<std::size_t>(INT_MAX)) return false;
    *size = static_cast<int>(bytes->getSize());
    return true;
}

// LOAD and SAVE answer 1 when the image was loaded or saved, else 0.
enum class Direction { load, save };

// One body for both verbs. A STRING target is a path and a reference target must be a byte buffer;
// a missing target or one of another type leaves `done` false, so the verb answers 0. If the value
// is no IMAGE, it returns false with `*ret` still LM_FUNC_OK.
template <Direction D>
bool load_or_save(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Image* image = image_of(s, info->value);
    if (!image) return false;
    lm_value_t target = lmp_nil();
    if (lm_has_arg(s, l)) *ret = lm_pop_value(s, l, &target);
    std::string format = "png";
    // Only SAVE reads a format; without one it stays "png".
    if (*ret == LM_FUNC_OK && D == Direction::save && lm_has_arg(s, l)) *ret = lmp_pop_stdstring(s, l, &format);
    bool done = false;
    if (*ret == LM_FUNC_OK && target.type == LM_TYPE_STRING) {
        LMPInterpreter* p = lmp_get_interpreter_plus(s);
        done = D == Direction::load ? image->loadFile(p, target.value.string)
                                    : image->saveFile(p, target.value.string, format.c_str());
    } else if (*ret == LM_FUNC_OK && target.type == LM_TYPE_USERTYPE_REF) {
        // A reference that is no byte buffer raises an invalid data error, unlike a picture that
        // merely fails to load, which answers 0.
        Bytes* bytes = bytes_from_value(s, l, &target);
        int size = 0;
        if (!bytes)
            *ret = script_raise_invalid_data(s, l);
        else if (D == Direction::save)
            done = image->saveBytes(bytes, format.c_str());
        else
            done = buffer_size(bytes, &size) && image->loadBytes(bytes->data(), size);
    }
    *ret = script_release(s, l, target, *ret);
    if (*ret == LM_FUNC_OK) *ret = lm_push_int(s, l, done ? 1 : 0);
    info->error_raised = *ret != LM_FUNC_OK;
    return !info->error_raised;
}

// Width and height are both required, and height is not popped once width has failed. A size the
// image refuses raises invalid data; success pushes nothing.
bool resize_verb(int* ret, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    *ret = LM_FUNC_OK;
    Image* image = image_of(s, info->value);
    if (!image) return false;
    int width = 0, height = 0;
    if (lm_pop_int(s, l, &width) != LM_FUNC_OK || lm_pop_int(s, l, &height) != LM_FUNC_OK)
        *ret = lm_raise_error(s, l, LM_INTEGER_EXPECTED, LM_FUNC_ERR);
    else if (!image->resize(width, height))
        *ret = script_raise_invalid_data(s, l);
    info->error_raised = *ret != LM_FUNC_OK;
    return !info->error_raised;
}

// Coordinates and selectors a script leaves out, or gives in a form that
// is no integer, count as 0.
int pop_int_or_zero(lm_interpreter_t* s, void** l) {
    int n = 0;
    if (lm_pop_int(s, l, &n) != LM_FUNC_OK) n = 0;
    return n;
}

// ANSWERED means a value was pushed. SET pushes nothing and reports HANDLED, as do names not known
// here.
lm_meta_status_e member_request(lm_interpreter_t* s, void** l, Image* image, const std::string& name) {
    if (name == "LEN") {
        // -1 stands for a missing selector and gives the area. For a picture 4 wide and 3 high,
        // LEN without a selector gives 12, selector 0 gives 4 and selector 1 gives 3; selector 2
        // is turned down with NONE.
        int selector = lm_has_arg(s, l) ? pop_int_or_zero(s, l) : -1;
        if (selector < -1 || selector > 1) return LM_META_STATUS_NONE;
        int area = image->width() * image->height();  // within the image caps
        lm_push_int(s, l, selector == 0 ? image->width() : selector == 1 ? image->height() : area);
        return LM_META_STATUS_ANSWERED;
    }
    if (name == "GET") {
        // The declarators are evaluated left to right, so x is popped before y.
        int x = pop_int_or_zero(s, l), y = pop_int_or_zero(s, l);
        Color4B colour{};
        // When get reports no pixel for the position, the script receives NIL, not an error.
        lm_push_value(s, l, image->get(x, y, colour) ? complex_color_to_value(s, l, &colour) : lmp_nil());
        return LM_META_STATUS_ANSWERED;
    }
    if (name == "SET") {
        int x = pop_int_or_zero(s, l), y = pop_int_or_zero(s, l);
        lm_value_t argument = lmp_nil();
        if (lm_pop_value(s, l, &argument) == LM_FUNC_OK) {
            Color4B colour{};
            // An argument that is no colour changes no pixel, but it is still released below.
            if (complex_color_from_value(s, l, argument, &colour)) image->set(x, y, colour);
            script_release(s, l, argument, LM_FUNC_OK);
        }
        return LM_META_STATUS_HANDLED;
    }
    return LM_META_STATUS_HANDLED;
}

int image_member(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    if (!value || !name) return LM_META_STATUS_NONE;
    // The hold keeps the image alive while arguments are popped. It is paired with the unref at
    // the end, so no return may be placed between them.
    lm_ref_value(s, l, *value);
    Image* image = image_of(s, *value);
    lm_meta_status_e status = LM_META_STATUS_HANDLED;
    if (std::string(name) == "TYPE")
        status = script_push_ref_type(s, l, value);
    else if (image)
        status = member_request(s, l, image, name);
    lm_unref_value(s, l, *value);
    return status;
}

int image_function(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    Image* image = image_create();
    // If no image could be created the script gets NIL instead of an error.
    lm_value_t value = image ? image_to_value(s, l, image) : lmp_nil();
    return lm_push_value(s, l, value);
}

// Pops `count` integers inside brackets; nothing is stored unless all came.
template <int Count>
int pop_ints(lm_interpreter_t* s, void** l, int (&out)[Count]) {
    // Count comes from the array passed in, so `w[4]` demands four integers and `n[1]` one.
    // Callers must check the result before using the array, since integers popped before a failure
    // are already in it.
    int result = lm_attempt_open_bracket(s, l);
    for (int i = 0; i < Count && result == LM_FUNC_OK; ++i) result = lm_pop_int(s, l, &out[i]);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    return result;
}

int set_rgba_weight(lm_interpreter_t* s, void** l) {
    int w[4] = {};
    int result = pop_ints(s, l, w);
    if (result == LM_FUNC_OK) image_set_quantizer_rgba_weight(w[0], w[1], w[2], w[3]);
    return result;
}

int set_group_size(lm_interpreter_t* s, void** l) {
    int n[1] = {};
    int result = pop_ints(s, l, n);
    if (result == LM_FUNC_OK) image_set_quantizer_group_size(n[0]);
    return result;
}

int set_editable_threshold(lm_interpreter_t* s, void** l) {
    int n[1] = {};
    int result = pop_ints(s, l, n);
    if (result == LM_FUNC_OK) image_set_quantizer_editable_threshold(n[0]);
    return result;
}

}  // namespace

// Takes ownership once past the null check: if no reference can be made the image is destroyed
// here, so the caller must not use or free it afterwards.
lm_value_t image_to_value(lm_interpreter_t* s, void** l, Image* image) {
    lm_value_t value = lmp_nil();
    if (!s || !image) return value;
    if (!lmp_new_ref(s, &value, IMAGE_TYPE_CODE, image, image_dtor, image_clone, script_address_hash,
                     script_address_compare, common_fmt)) {
        image_destroy(image);
        return lmp_nil();
    }
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)image_member);
    return value;
}

Image* image_from_value(lm_interpreter_t* s, void**, lm_value_t* value) {
    return s && value ? image_of(s, *value) : nullptr;
}

void use_lib_image(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    lmp_register_ref_type_name(s, IMAGE_TYPE_CODE, "IMAGE");
    // The verb handlers are added without naming an interpreter, so they are added once, while
    // names and functions belong to each interpreter `s`.
    if (first) {
        common_add_ref_handler(COMMON_LOAD, IMAGE_TYPE_CODE, load_or_save<Direction::load>);
        common_add_ref_handler(COMMON_SAVE, IMAGE_TYPE_CODE, load_or_save<Direction::save>);
        common_add_ref_handler(COMMON_RESIZE, IMAGE_TYPE_CODE, resize_verb);
    }
    lm_register_func(s, "image", image_function);
    lm_register_func(s, BOOT_ONLY_FUNCTIONS[0], set_rgba_weight);
    lm_register_func(s, BOOT_ONLY_FUNCTIONS[1], set_group_size);
    lm_register_func(s, BOOT_ONLY_FUNCTIONS[2], set_editable_threshold);
}

void booted_lib_image(LMPInterpreter* p) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    if (!s) return;
    // Only the names go; quantizer settings already made are not touched here.
    for (const char* name : BOOT_ONLY_FUNCTIONS) lm_remove_func(s, name);
}
