#pragma once
// What every script function of the drawing plugin shares: the plugin's
// copy of the host-function table, through which alone it reaches the host
// (the driver it reaches through the driver's own virtual operations), and
// one call's bookkeeping: its identity, its argument steps, the values it
// popped (released when the call ends, on every path) and its errors.
#include <type_traits>

#include "driver.h"
#include "driver_records.h"
#include "plugin_primitives.h"

namespace primitives {

// The host's table as load_plugin_primitives copied it; zero until then.
extern LMPAPI _api;

typedef int (*Step)(lm_interpreter_t* s, void** l);

// The abort code of "Invalid data" (error-message registry entry 3).
constexpr int ABORT_INVALID_DATA = LM_EXTENDED_ABORT_BASE + 3;

class Call {
public:
    // The cursor's value at entry is the call's identity: the address of
    // this call's node in the program, the same in every script frame.
    Call(lm_interpreter_t* s, void** l) : s(s), l(l), identity_((long)*l) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call();

    lm_interpreter_t* const s;
    void** const l;
    long identity() const { return identity_; }

    int begin() { return _api.lm_attempt_func_begin(s, l); }
    int end() { return _api.lm_attempt_func_end(s, l); }
    int open() { return _api.lm_attempt_open_bracket(s, l); }
    int close() { return _api.lm_attempt_close_bracket(s, l); }
    bool hasArg() { return _api.lm_has_arg(s, l) != 0; }

    // Pops the arguments in order, reals and integers as numbers and values
    // as they are (kept for release); the first failing pop's code.
    template <typename... Out>
    int pop(Out&... out) {
        int result = LM_FUNC_OK;
        ((result = result == LM_FUNC_OK ? popOne(out) : result), ...);
        return result;
    }
    // Each given only when another argument follows; once one is missing
    // none after it is asked for, so later ones keep their defaults too.
    template <typename... Out>
    int popOptional(Out&... out) {
        int result = LM_FUNC_OK;
        ((result = result == LM_FUNC_OK && hasArg() ? popOne(out) : result), ...);
        return result;
    }

    // The main driver at this moment, or null.
    Driver* mainDriver() const;
    // Error 66 with abort code 204, "Invalid data".
    int invalidData() { return _api.lm_raise_error(s, l, LM_EXTENDED_ABORT, ABORT_INVALID_DATA); }
    int raise(lm_error_e error) { return _api.lm_raise_error(s, l, error, LM_FUNC_ERR); }

    // The common end of a drawing call: ends the statement form, takes the
    // main driver (none is the invalid-data abort, and nothing is recorded)
    // and hands it to `work`, which answers the call's code unless it
    // cannot fail.
    template <typename Work>
    int finish(Work work) {
        if (int result = end()) return result;
        Driver* driver = mainDriver();
        if (!driver) return invalidData();
        if constexpr (std::is_void_v<decltype(work(*driver))>) {
            work(*driver);
            return LM_FUNC_OK;
        } else {
            return work(*driver);
        }
    }

private:
    // The most values one function pops (tritex and quadtex pop five).
    static constexpr int MOST_VALUES = 6;

    int popOne(float& out) { return _api.lm_pop_real(s, l, &out); }
    int popOne(int& out) { return _api.lm_pop_int(s, l, &out); }
    int popOne(lm_value_t& out);

    long identity_;
    lm_value_t popped_[MOST_VALUES];
    int poppedCount_ = 0;
};

// A trailing colour: a COLOR4B gives it; any other value, or none, leaves
// it to the driver's current colour.
class OptionalColour {
public:
    int pop(Call& call);
    Color4B* get() { return given_ ? &colour_ : nullptr; }

private:
    Color4B colour_{};
    bool given_ = false;
};

// Pivot x and y as fractions of the drawn size and the clockwise angle in
// degrees. A number sets the angle, a VEC3 all three; anything else is the
// invalid-data abort.
struct Rotation {
    Vec3F triple{0.5f, 0.5f, 0.0f};
    int read(Call& call, const lm_value_t& value);
    // Pops and reads one when another argument follows.
    int popOptional(Call& call);
};

bool is_number(const lm_value_t& value);

// The bodies of the functions called with or without brackets: the body
// runs between begin and end, and only end's failure outranks its own.
int common_invoke_AnyType(lm_interpreter_t* s, void** l, bool* bracketSeen, Step begin, Step end, Step body);
// Tries the bracketed form on a copy of the cursor, then, with the first
// attempt's error cleared, the statement form; the cursor moves only past
// an attempt that succeeded.
int common_invoke_OptionalBracketsAnyType(lm_interpreter_t* s, void** l, Step body);

// The script functions, by the concept of their file.
int sync(lm_interpreter_t* s, void** l);
int cls(lm_interpreter_t* s, void** l);
int col(lm_interpreter_t* s, void** l);
int clip(lm_interpreter_t* s, void** l);
int camera(lm_interpreter_t* s, void** l);
int font(lm_interpreter_t* s, void** l);
int text(lm_interpreter_t* s, void** l);
int plot(lm_interpreter_t* s, void** l);
int line(lm_interpreter_t* s, void** l);
int circ(lm_interpreter_t* s, void** l);
int circfill(lm_interpreter_t* s, void** l);
int ellipse(lm_interpreter_t* s, void** l);
int ellipsefill(lm_interpreter_t* s, void** l);
int arc(lm_interpreter_t* s, void** l);
int arcfill(lm_interpreter_t* s, void** l);
int rect(lm_interpreter_t* s, void** l);
int rectfill(lm_interpreter_t* s, void** l);
int tri(lm_interpreter_t* s, void** l);
int trifill(lm_interpreter_t* s, void** l);
int tritex(lm_interpreter_t* s, void** l);
int quad(lm_interpreter_t* s, void** l);
int quadfill(lm_interpreter_t* s, void** l);
int quadtex(lm_interpreter_t* s, void** l);
int spr(lm_interpreter_t* s, void** l);
int sspr(lm_interpreter_t* s, void** l);
int step_on(lm_interpreter_t* s, void** l);
int map(lm_interpreter_t* s, void** l);
int img(lm_interpreter_t* s, void** l);
int simg(lm_interpreter_t* s, void** l);
int pget(lm_interpreter_t* s, void** l);
int pset(lm_interpreter_t* s, void** l);
int sget(lm_interpreter_t* s, void** l);
int sset(lm_interpreter_t* s, void** l);
int mget(lm_interpreter_t* s, void** l);
int mset(lm_interpreter_t* s, void** l);
int iget(lm_interpreter_t* s, void** l);
int iset(lm_interpreter_t* s, void** l);
int key(lm_interpreter_t* s, void** l);
int keyp(lm_interpreter_t* s, void** l);
int touch(lm_interpreter_t* s, void** l);
int btn(lm_interpreter_t* s, void** l);
int btnp(lm_interpreter_t* s, void** l);

}  // namespace primitives
