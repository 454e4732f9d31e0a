// The algorithm library's script face: PATHER, RAYCASTER and WALKER are
// counted references to the solver objects; the verbs FIND, CAST and SOLVE
// run them, calling the script's cost or tile routine while they do.
#include "lib_algorithm.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib_common.h"
#include "lib_complex.h"
#include "lmp_hooks.h"
#include "lmp_types.h"

namespace {

// Destroy is a template argument, so each solver type gets a plain function with the signature
// lmp_new_ref takes for its destructor. The data must be the very T* given to push_object, because
// the cast back from void* is unchecked.
template <typename T, void (*Destroy)(T*)>
void algorithm_dtor(lm_interpreter_t*, void* data) {
    Destroy(static_cast<T*>(data));
}

// Identity is the address, not the settings: two walkers built with the same numbers are different
// values. Where a pointer is wider than unsigned the upper bits are dropped, so 0x100001000 and
// 0x1000 hash alike with 32 bits; algorithm_compare looks at the whole address.
unsigned algorithm_hash(lm_interpreter_t*, void* data) { return (unsigned)(std::uintptr_t)data; }

// Equal only for the same object. The addresses are compared rather than subtracted, since their
// difference need not fit in an int.
int algorithm_compare(lm_interpreter_t*, void* a, void* b) {
    auto x = (std::uintptr_t)a, y = (std::uintptr_t)b;
    return x > y ? 1 : (x < y ? -1 : 0);
}

// The solver object behind a value of the given type, or null.
template <typename T>
T* object_of(lm_interpreter_t* s, const lm_value_t& value, long type) {
    if (value.type != LM_TYPE_USERTYPE_REF || !value.value.usertype_ref) return nullptr;
    void* record = nullptr;
    // The record is looked up without a cursor, so this also works for callers that have only the
    // interpreter and a value.
    if (lm_get_ref_value(s, nullptr, value, &record) != LM_FUNC_OK || !record) return nullptr;
    auto* ref = static_cast<LMPReferenced*>(record);
    // The type tag is tested before the cast because the stored pointer is untyped. A PATHER
    // handed in where a WALKER is asked for gives null here instead of a wrongly typed object.
    return lmp_get_ref_type(ref) == type ? static_cast<T*>(lmp_get_ref_ptr(ref, nullptr)) : nullptr;
}

// Passes the caller's result through, so it can stand in a return statement. A failing release
// replaces that result, even when it was already an error; a value that is no reference leaves it
// alone.
int release(lm_interpreter_t* s, void** l, const lm_value_t& value, int result) {
    if (!lmp_is_ref(value)) return result;
    int released = lm_unref_value(s, l, value);
    return released != LM_FUNC_OK ? released : result;
}

// Records the refusal and returns its code. FIND returns the same code without coming through here
// when the refusal was recorded inside the search.
int raise_busy(lm_interpreter_t* s, void** l) {
    return lm_raise_error(s, l, LM_EXTENDED_ABORT, LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_OPERATION);
}

// Member and collection hooks. The value is held for the whole request;
// names the table does not list are answered with nothing.
template <typename T>
lm_meta_status_e type_member(lm_interpreter_t* s, void** l, lm_value_t* value, T*, const char* name) {
    // strcmp is nonzero for a different name, so this line lets only TYPE through to the lookup
    // below.
    if (strcmp(name, "TYPE")) return LM_META_STATUS_HANDLED;
    void* record = nullptr;
    lm_get_ref_value(s, l, *value, &record);
    return lmp_push_ref_type(s, l, value, nullptr, static_cast<LMPReferenced*>(record));
}

lm_meta_status_e pather_member(lm_interpreter_t* s, void** l, lm_value_t* value, PathResolver* pather,
                               const char* name) {
    if (!strcmp(name, "GET")) {
        int x = 0, y = 0;
        float cost = 0.0f;
        if (lm_pop_int(s, l, &x) != LM_FUNC_OK || lm_pop_int(s, l, &y) != LM_FUNC_OK) return LM_META_STATUS_HANDLED;
        // A cell the pather cannot give raises the range error and also pushes NIL, so the request
        // still leaves a value; only the successful path reports ANSWERED.
        if (!pather->get(x, y, &cost)) {
            lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
            lm_push_value(s, l, lmp_nil());
            return LM_META_STATUS_HANDLED;
        }
        lm_push_real(s, l, cost);
        return LM_META_STATUS_ANSWERED;
    }
    if (!strcmp(name, "SET")) {
        int x = 0, y = 0;
        float cost = 0.0f;
        if (lm_pop_int(s, l, &x) != LM_FUNC_OK || lm_pop_int(s, l, &y) != LM_FUNC_OK ||
            lm_pop_real(s, l, &cost) != LM_FUNC_OK)
            return LM_META_STATUS_HANDLED;
        // A failed set is reported as lack of memory, so the range has to be tested first;
        // otherwise a cell outside the map would raise the wrong error.
        if (!path_resolver_contains(pather, x, y))
            lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
        else if (!pather->set(x, y, cost))
            lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
        return LM_META_STATUS_HANDLED;
    }
    // Names other than GET and SET go on to the shared handler, which is how a PATHER answers TYPE
    // as the other two kinds do.
    return type_member(s, l, value, pather, name);
}

lm_meta_status_e pather_collection(lm_interpreter_t* s, void** l, lm_value_t*, PathResolver* pather,
                                   const char* name) {
    if (!strcmp(name, "CLEAR")) {
        // A cost routine can reach CLEAR while FIND is still working on this pather, so the busy
        // test must come before the map is touched. A true answer means the clear was refused.
        if (path_resolver_refuse_if_busy(pather))
            raise_busy(s, l);
        else
            pather->clear();
    }
    return LM_META_STATUS_HANDLED;
}

// Fills the Answer slot of held_request for kinds without collection verbs: the request counts as
// handled and nothing changes.
template <typename T>
lm_meta_status_e no_collection(lm_interpreter_t*, void**, lm_value_t*, T*, const char*) {
    return LM_META_STATUS_HANDLED;
}

// Type, handler and tag are all template arguments, so each combination becomes a plain function
// that can be stored as a hook with no extra state.
template <typename T, long Type, lm_meta_status_e (*Answer)(lm_interpreter_t*, void**, lm_value_t*, T*, const char*)>
int held_request(lm_interpreter_t* s, void** l, lm_value_t* value, const char* name) {
    T* object = value ? object_of<T>(s, *value, Type) : nullptr;
    // NONE is kept for a value of another type or a missing name; once the object is known, the
    // handler chooses the status, and an unlisted name gives HANDLED.
    if (!object || !name) return LM_META_STATUS_NONE;
    // GET and SET pop script arguments while the raw object pointer is in use. Without this extra
    // reference, an argument that dropped the last one could destroy the object in the middle of
    // the request.
    lm_ref_value(s, l, *value);
    lm_meta_status_e status = Answer(s, l, value, object, name);
    lm_unref_value(s, l, *value);
    return status;
}

// Wraps a new object and pushes it; without the memory for its record the
// object goes again and the call fails.
template <typename T, long Type, void (*Destroy)(T*), typename Member, typename Collection>
int push_object(lm_interpreter_t* s, void** l, T* object, Member member, Collection collection) {
    // The constructors pass the result of their create call straight in, so a failed creation is
    // reported here for all three kinds.
    if (!object) return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    lm_value_t value = lmp_nil();
    if (!lmp_new_ref(s, &value, Type, object, algorithm_dtor<T, Destroy>, nullptr, algorithm_hash,
                     algorithm_compare, common_fmt)) {
        Destroy(object);
        return lm_raise_error(s, l, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
    }
    // The hooks are set before the push, so the value never reaches the script without them. They
    // travel as void*, so the compiler does not check their signature: a change to the parameters
    // of held_request must be matched to the hook type by hand.
    lm_override_value(s, l, value, LM_META_FUNC_COLL, (void*)collection);
    lm_override_value(s, l, value, LM_META_FUNC_MEMBER, (void*)member);
    return lm_push_value(s, l, value);
}

// Each corner is checked right after it is popped.
int pop_corner(lm_interpreter_t* s, void** l, int* out) {
    // The test in the condition relies on LM_FUNC_OK being zero: any other code leaves at once.
    // The same form is used by the constructors and by the pop methods of the settings.
    if (int result = lm_pop_int(s, l, out)) return result;
    // The limits are those of a signed 16-bit number. They also keep the subtraction in valid_span
    // far from overflow, as the largest difference is 65535.
    if (*out < -32768 || *out > 32767) return lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    return LM_FUNC_OK;
}

// Counts cells with both ends included and takes the corners in either order. From 0 to 0 is 1
// cell and refused, 0 to 1 is 2 and accepted, and -32768 to 32767 is 65536, one more than allowed.
bool valid_span(int a, int b) {
    int span = (a > b ? a - b : b - a) + 1;
    return span >= 2 && span <= 65535;
}

int algorithm_pather(lm_interpreter_t* s, void** l) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    // The list order is the argument order. The loop stops at the first bad corner, so the
    // arguments after it are not popped.
    for (int* corner : {&x0, &y0, &x1, &y1})
        if (int result = pop_corner(s, l, corner)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // The width and the height are judged separately and only after the closing bracket, so a
    // syntax error there is reported before a bad span.
    if (!valid_span(x0, x1) || !valid_span(y0, y1)) return lm_raise_error(s, l, LM_INDEX_OUT_OF_BOUND, LM_FUNC_ERR);
    return push_object<PathResolver, ALGORITHM_PATHER_TYPE, algorithm_path_resolver_destroy>(
        s, l, algorithm_path_resolver_create(x0, y0, x1, y1),
        held_request<PathResolver, ALGORITHM_PATHER_TYPE, pather_member>,
        held_request<PathResolver, ALGORITHM_PATHER_TYPE, pather_collection>);
}

// Optional arguments are read while they follow; one not given keeps the
// value it came with.
int pop_optional(lm_interpreter_t* s, void** l, int* out) { return lm_has_arg(s, l) ? lm_pop_int(s, l, out) : 0; }

// The pointer type picks this overload or the integer one, which lets Settings, One and Pair use a
// single name for both kinds of number.
int pop_optional(lm_interpreter_t* s, void** l, float* out) {
    return lm_has_arg(s, l) ? lm_pop_real(s, l, out) : 0;
}

// The settings the raycaster and walker constructors take: an integer not
// given counts as -1, a real not given as 0, and a setting is applied only
// when its numbers are above 0 (the mask: 0 or more).
struct Settings {
    int mask = -1;
    Vec2I objectSize{-1, -1};
    Vec2I tileSize{-1, -1};
    Vec2F offset{0.0f, 0.0f};

    // Arguments are positional: mask, then for the walker the object width and height, then tile
    // width and height, then the offset. None can be left out in the middle, but -1 for the mask
    // or a size has the same effect as not giving it.
    int pop(lm_interpreter_t* s, void** l, bool withObjectSize) {
        if (int result = pop_optional(s, l, &mask)) return result;
        if (withObjectSize) {
            if (int result = pop_optional(s, l, &objectSize.x)) return result;
            if (int result = pop_optional(s, l, &objectSize.y)) return result;
        }
        if (int result = pop_optional(s, l, &tileSize.x)) return result;
        if (int result = pop_optional(s, l, &tileSize.y)) return result;
        if (int result = pop_optional(s, l, &offset.x)) return result;
        return pop_optional(s, l, &offset.y);
    }

    // The object size is not applied here because this template also serves the raycaster;
    // algorithm_walker applies it itself.
    template <typename T>
    void applyTo(T* object) const {
        if (mask >= 0) object->mask((unsigned)mask);
        // Both numbers must be positive. With a tile width of 16 and no height the pair is (16,
        // -1), so the solver keeps the tile size it was created with; the width is not copied as
        // in Pair.
        if (tileSize.x > 0 && tileSize.y > 0) object->tileSize(tileSize);
        // An offset of (4, 0) is likewise passed over as a whole. set_offset has no such test and
        // hands on zero and negative numbers.
        if (offset.x > 0 && offset.y > 0) object->offset(offset);
    }
};

int algorithm_raycaster(lm_interpreter_t* s, void** l) {
    Settings settings;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = settings.pop(s, l, false)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    // The object is created only after the bracket has closed, so no argument error can leave one
    // behind to be freed.
    RayCaster* caster = algorithm_ray_caster_create();
    if (caster) settings.applyTo(caster);
    return push_object<RayCaster, ALGORITHM_RAYCASTER_TYPE, algorithm_ray_caster_destroy>(
        s, l, caster, held_request<RayCaster, ALGORITHM_RAYCASTER_TYPE, type_member<RayCaster>>,
        held_request<RayCaster, ALGORITHM_RAYCASTER_TYPE, no_collection<RayCaster>>);
}

int algorithm_walker(lm_interpreter_t* s, void** l) {
    Settings settings;
    if (int result = lm_attempt_open_bracket(s, l)) return result;
    if (int result = settings.pop(s, l, true)) return result;
    if (int result = lm_attempt_close_bracket(s, l)) return result;
    WalkResolver* walker = algorithm_walk_resolver_create();
    if (walker) {
        settings.applyTo(walker);
        // Applied outside applyTo under the same rule: unless both sides are above 0, the walker
        // keeps the size it was created with.
        if (settings.objectSize.x > 0 && settings.objectSize.y > 0) walker->objectSize(settings.objectSize);
    }
    return push_object<WalkResolver, ALGORITHM_WALKER_TYPE, algorithm_walk_resolver_destroy>(
        s, l, walker, held_request<WalkResolver, ALGORITHM_WALKER_TYPE, type_member<WalkResolver>>,
        held_request<WalkResolver, ALGORITHM_WALKER_TYPE, no_collection<WalkResolver>>);
}

// The setters: the object, then numbers with their defaults; no range is
// enforced. Apply answers whether the object was of an accepted type.
template <typename Numbers, typename Apply>
int setter(lm_interpreter_t* s, void** l, Numbers numbers, Apply apply) {
    // Starting from NIL makes the release at the end do nothing when the bracket or the pop failed
    // before an object was read.
    lm_value_t object = lmp_nil();
    int result = lm_attempt_open_bracket(s, l);
    if (result == LM_FUNC_OK) result = lm_pop_value(s, l, &object);
    if (result == LM_FUNC_OK) result = numbers.pop(s, l);
    if (result == LM_FUNC_OK) result = lm_attempt_close_bracket(s, l);
    // The type is judged last: a wrong object is reported only once the numbers and the closing
    // bracket have been read.
    if (result == LM_FUNC_OK && !apply(object, numbers)) result = lm_raise_error(s, l, LM_UNEXPECTED_TYPE, LM_FUNC_ERR);
    // The single exit gives back the reference the pop took, on success and on every failure
    // alike.
    return release(s, l, object, result);
}

// One optional number.
template <typename T>
struct One {
    // Holds the default until pop replaces it. The setters fill it with braces, as in
    // One<float>{1.414f}, so the struct has to stay an aggregate.
    T value;
    int pop(lm_interpreter_t* s, void** l) { return pop_optional(s, l, &value); }
};

// Two optional numbers, the second defaulting to the first.
template <typename T>
struct Pair {
    T x, y;
    int pop(lm_interpreter_t* s, void** l) {
        if (int result = pop_optional(s, l, &x)) return result;
        // Copied after x is read and before y is, so one number sets both: 16 gives (16, 16), 16
        // and 8 give (16, 8), and no number leaves the default in both.
        y = x;
        return pop_optional(s, l, &y);
    }
};

// The RAYCASTER is asked first, then the WALKER.
template <typename Set>
bool on_caster_or_walker(lm_interpreter_t* s, const lm_value_t& object, Set set) {
    // A value carries one type tag, so at most one of the two branches runs. Set is compiled for
    // both classes, so a setter used through here must exist under the same name in each.
    if (auto* caster = object_of<RayCaster>(s, object, ALGORITHM_RAYCASTER_TYPE)) {
        set(caster);
        return true;
    }
    if (auto* walker = object_of<WalkResolver>(s, object, ALGORITHM_WALKER_TYPE)) {
        set(walker);
        return true;
    }
    return false;
}

// Without a number the cost is set to 1.414, close to the square root of 2, whatever it was
// before. Answering false for anything but a PATHER makes setter raise the type error.
int set_diagonal_cost(lm_interpreter_t* s, void** l) {
    return setter(s, l, One<float>{1.414f}, [s](const lm_value_t& object, const One<float>& cost) {
        auto* pather = object_of<PathResolver>(s, object, ALGORITHM_PATHER_TYPE);
        if (pather) pather->setDiagonalCost(cost.value);
        return pather != nullptr;
    });
}

// The default -1 becomes an unsigned value with every bit set. A negative number is therefore a
// real mask here, while the constructors take it as not given.
int set_mask(lm_interpreter_t* s, void** l) {
    return setter(s, l, One<int>{-1}, [s](const lm_value_t& object, const One<int>& mask) {
        return on_caster_or_walker(s, object, [&mask](auto* target) { target->mask((unsigned)mask.value); });
    });
}

// Only a WALKER is accepted; a RAYCASTER gives the type error. Called without numbers it stores 0
// by 0, and the walker gives no result with sizes below 1.
int set_object_size(lm_interpreter_t* s, void** l) {
    return setter(s, l, Pair<int>{0, 0}, [s](const lm_value_t& object, const Pair<int>& size) {
        auto* walker = object_of<WalkResolver>(s, object, ALGORITHM_WALKER_TYPE);
        if (walker) walker->objectSize(Vec2I{size.x, size.y});
        return walker != nullptr;
    });
}

int set_tile_size(lm_interpreter_t* s, void** l) {
    return setter(s, l, Pair<int>{0, 0}, [s](const lm_value_t& object, const Pair<int>& size) {
        return on_caster_or_walker(s, object, [&size](auto* target) { target->tileSize(Vec2I{size.x, size.y}); });
    });
}

// Called without numbers this puts the offset back to (0, 0), which the constructor arguments
// cannot express.
int set_offset(lm_interpreter_t* s, void** l) {
    return setter(s, l, Pair<float>{0.0f, 0.0f}, [s](const lm_value_t& object, const Pair<float>& at) {
        return on_caster_or_walker(s, object, [&at](auto* target) { target->offset(Vec2F{at.x, at.y}); });
    });
}

int noise(lm_interpreter_t* s, void** l) { return lmp_func_raise_string(s, l, "Reserved"); }

// verb_frame names its number type once and overload resolution picks the reader: integers for
// FIND, reals for CAST and SOLVE.
int pop_number(lm_interpreter_t* s, void** l, int* out) { return lm_pop_int(s, l, out); }
int pop_number(lm_interpreter_t* s, void** l, float* out) { return lm_pop_real(s, l, out); }

// The collector is held off while the popped routine is released: the
// release may let a collection in that would find it half given back.
void release_quietly(lm_interpreter_t* s, void** l, const lm_value_t& value) {
    if (!lmp_is_ref(value)) return;
    // The earlier state is saved and put back rather than simply switched on, so a collector that
    // was already off stays off.
    bool collecting = lm_get_gc_enabled(s);
    lm_set_gc_enabled(s, false);
    lm_unref_value(s, l, value);
    lm_set_gc_enabled(s, collecting);
}

// The frame FIND, CAST and SOLVE share: the object of the handler's type,
// four numbers, then an optional routine (NIL or a ROUTINE), which is kept
// alive for the collector while the solver calls it. Run makes the result
// value (NIL when there is nothing to give) and answers its code; on a
// failure the result is NIL.
template <typename T, long Type, typename Number, typename Run>
bool verb_frame(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info, Run run) {
    *result = LM_FUNC_OK;
    T* object = info->pointer && lmp_get_ref_type(info->pointer) == Type
                    ? static_cast<T*>(lmp_get_ref_ptr(info->pointer, nullptr))
                    : nullptr;
    // Leaves false with an OK code and nothing popped or pushed, which sets a value of another
    // type apart from a real failure, where the code is an error.
    if (!object) return false;
    Number numbers[4] = {};
    for (Number& n : numbers) {
        if (pop_number(s, l, &n) == LM_FUNC_OK) continue;
        info->error_raised = true;
        lm_raise_error(s, l, LM_INTEGER_EXPECTED, LM_FUNC_ERR);
        *result = LM_FUNC_ERR;
        // This early exit pushes its own NIL because the common ending is not reached. Nothing
        // else needs undoing, as neither the checker nor the routine exists yet.
        lm_push_value(s, l, lmp_nil());
        return false;
    }
    LMPInterpreter* p = lmp_get_interpreter_plus(s);
    LMPAliveValueColl alive;
    // The checker refers to the local collection alive, so it must not stay registered after this
    // function returns.
    const LMPAliveChecker checker = [&alive](lm_interpreter_t* i, void* data, lm_alive_marker_t marker) {
        alive.mark(i, data, marker);
    };
    lmp_add_alive_checker(p, checker);
    // NIL stands for no routine as well: with no fourth-plus argument the value stays as it is,
    // the solver gets a routine built from NIL, and the release below has nothing to do.
    lm_value_t popped = lmp_nil();
    bool refused = false;
    if (lm_has_arg(s, l))
        refused = lm_pop_value(s, l, &popped) != LM_FUNC_OK ||
                  (popped.type != LM_TYPE_NIL && popped.type != LM_TYPE_ROUTINE);
    LMPRoutine routine;
    lm_value_t answer = lmp_nil();
    if (refused) {
        *result = lm_raise_error(s, l, LM_ROUTINE_EXPECTED, LM_FUNC_ERR);
    } else {
        routine = LMPRoutine(s, popped);
        alive.add(popped);
        *result = run(object, numbers, l, routine, &answer);
    }
    info->error_raised = *result != LM_FUNC_OK;
    // From here on a collection no longer looks at alive, so the routine can be given back without
    // still being marked as in use.
    lmp_remove_alive_checker(p, checker);
    release_quietly(s, l, popped);
    routine.clear();
    if (lm_push_value(s, l, answer) != LM_FUNC_OK) *result = LM_FUNC_ERR;
    return *result == LM_FUNC_OK;
}

int path_list(lm_interpreter_t* s, void** l, const std::vector<Vec2I>& cells, lm_value_t* out) {
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    // When the list cannot be set up, out is left untouched and so keeps the NIL verb_frame gave
    // it.
    if (int result = lm_init_coll(s, l, &list)) return result;
    int result = LM_FUNC_OK;
    // Keys run from 0 in the order of the cells, and the first failed insertion ends the loop. No
    // cells at all gives an empty list, not NIL.
    for (std::size_t i = 0; i < cells.size() && result == LM_FUNC_OK; ++i) {
        Vec4F v{(float)cells[i].x, (float)cells[i].y, 0.0f, 1.0f};
        lm_value_t key;
        lmp_make_value(s, l, key, (int)i);
        result = lm_set_coll(s, l, list, key, complex_vec2f_to_value(s, l, &v));
    }
    *out = list;
    return result;
}

// A cost routine that runs FIND on the same pather, or CLEARs it, is
// refused, and the FIND that called the routine fails with the refusal
// (its error, recorded first, is the one reported).
bool find(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    return verb_frame<PathResolver, ALGORITHM_PATHER_TYPE, int>(
        result, s, l, info, [s](PathResolver* pather, const int* n, void** at, LMPRoutine& routine, lm_value_t* out) {
            // Tested before the search starts, because a cost routine may call FIND on the pather
            // that is calling it. The inner call is the one that records the error.
            if (path_resolver_refuse_if_busy(pather)) return raise_busy(s, at);
            std::vector<Vec2I> cells;
            int found = path_resolver_find(pather, n[0], n[1], n[2], n[3], s, at, routine, &cells);
            if (found == PATH_OUT_OF_MEMORY) return lm_raise_error(s, at, LM_OUT_OF_MEMORY, LM_FUNC_ERR);
            // Only the code is returned, as the refused inner call has already raised the error;
            // raising again here would report it twice.
            if (found == PATH_REFUSED) return LM_EXTENDED_ABORT_BASE + (int)COMMON_ERROR_INVALID_OPERATION;
            return path_list(s, at, cells, out);
        });
}

// A miss becomes NIL, so a script can tell it from a real result at (0, 0).
lm_value_t hit_value(lm_interpreter_t* s, void** l, bool hit, const Vec2F& at) {
    if (!hit) return lmp_nil();
    Vec4F v{at.x, at.y, 0.0f, 1.0f};
    return complex_vec2f_to_value(s, l, &v);
}

bool cast(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    return verb_frame<RayCaster, ALGORITHM_RAYCASTER_TYPE, float>(
        result, s, l, info, [s](RayCaster* caster, const float* n, void** at, LMPRoutine& routine, lm_value_t* out) {
            Vec2F hit;
            Vec2I tile;
            // A ray that meets nothing is no error: the code stays OK and the answer is NIL. The
            // tile the solver fills in is not passed on; the script gets the point alone.
            bool met = caster->solve(Vec2F{n[0], n[1]}, Vec2F{n[2], n[3]}, (void*)at, routine, hit, tile);
            *out = hit_value(s, at, met, hit);
            return (int)LM_FUNC_OK;
        });
}

bool solve(int* result, lm_interpreter_t* s, void** l, CommonReferencedInfo* info) {
    return verb_frame<WalkResolver, ALGORITHM_WALKER_TYPE, float>(
        result, s, l, info,
        [s](WalkResolver* walker, const float* n, void** at, LMPRoutine& routine, lm_value_t* out) {
            Vec2F motion;
            // The first two numbers are the top-left corner of the box and the last two the wanted
            // motion; the slide limit is fixed at 5. The answer is the permitted motion, not a new
            // position, so the script has to add it to the corner itself.
            bool moves = walker->solve(Vec2F{n[0], n[1]}, Vec2F{n[2], n[3]}, (void*)at, routine, motion, 5);
            *out = hit_value(s, at, moves, motion);
            return (int)LM_FUNC_OK;
        });
}

struct AlgorithmFunction {
    const char* name;
    lm_func_t native;
};

// The registration order is part of the library's face.
const AlgorithmFunction algorithm_functions[] = {
    {"pather", algorithm_pather},
    {"set_diagonal_cost", set_diagonal_cost},
    {"raycaster", algorithm_raycaster},
    {"walker", algorithm_walker},
    {"set_mask", set_mask},
    {"set_object_size", set_object_size},
    {"set_tile_size", set_tile_size},
    {"set_offset", set_offset},
    {"noise", noise},
};

}  // namespace

void use_lib_algorithm(LMPInterpreter* p, bool first) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    lmp_register_ref_type_name(s, ALGORITHM_PATHER_TYPE, "PATHER");
    lmp_register_ref_type_name(s, ALGORITHM_RAYCASTER_TYPE, "RAYCASTER");
    lmp_register_ref_type_name(s, ALGORITHM_WALKER_TYPE, "WALKER");
    if (first) {
        // The handlers are shared by the whole process, so they are installed once, while names
        // and functions are registered for each interpreter. The type given here must match the
        // one in the handler's verb_frame call, or the handler would turn every value away.
        common_add_ref_handler(COMMON_FIND, ALGORITHM_PATHER_TYPE, find);
        common_add_ref_handler(COMMON_CAST, ALGORITHM_RAYCASTER_TYPE, cast);
        common_add_ref_handler(COMMON_SOLVE, ALGORITHM_WALKER_TYPE, solve);
    }
    for (const AlgorithmFunction& function : algorithm_functions) lm_register_func(s, function.name, function.native);
}
