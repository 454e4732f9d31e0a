/*
 * Keeps the edited text in the field object itself, a std::string, and its cursor, selection and
 * undo records in a stb_textedit state block. stb_textedit reaches the text through the macros and
 * small functions here, which fix each glyph at one cell. Each update clamps the positions, draws,
 * then reads pointer and keys, so an edit made there shows in the next update's drawing. Typed
 * text arrives apart from that, through event(). Until initialize() has made the state block, the
 * other calls do nothing or answer zero or null.
 */
#include "driver_sdl_input_field.h"

#include <SDL.h>
#include <SDL2_gfxPrimitives.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "driver.h"
#include "driver_sdl_gfx.h"
#include "lmp_interpreter.h"

// The header is included twice: here for its types, which InputFieldImpl needs, and below for the
// code, which needs InputFieldImpl. The character type sizes the undo buffer in the state, so it
// must be set before the first inclusion.
#define STB_TEXTEDIT_CHARTYPE char
#include <stb/stb_textedit.h>

namespace {

// Equals the 8 pixel glyph of SDL2_gfx's built-in font. Layout, caret, selection box and hit
// testing all count in it, so they agree with the drawn text only while it matches the font.
constexpr int Cell = 8;
constexpr int KeyStates = 512;

// The edited text is the object stb_textedit works on.
class InputFieldImpl : public std::string, public DriverInputField {
public:
    InputFieldImpl() = default;
    InputFieldImpl(const InputFieldImpl&) = delete;
    InputFieldImpl& operator=(const InputFieldImpl&) = delete;
    ~InputFieldImpl() override {
        // Gives back the block that initialize() took from the interpreter's allocator; it must
        // not go to delete or free.
        if (state_) lmp_push_mem(reinterpret_cast<char*>(state_));
    }

    void initialize(bool singleLine, int maxLength) override;
    void text(const char* text, std::size_t length) override;
    const char* text(std::size_t*) override { return state_ ? c_str() : nullptr; }
    void select(int* start, int* end) override;
    int select(int start, int end) override;
    int cursor() override { return state_ ? state_->cursor : 0; }
    void cursor(int position) override;
    void update(Driver* driver, unsigned long long ticks, const Vec4F* rect, const Color4B* textColour,
                const Color4B* selectionColour) override;
    void event(Driver* driver, void* sdlEvent) override;

private:
    int length() const { return int(size()); }
    void clamp();
    void cutToMaxLength();
    void draw(Driver* driver, unsigned long long ticks, const Vec4F& rect, const Color4B* textColour,
              const Color4B* selectionColour);
    void point(Driver* driver, const Vec4F& rect);
    void keys();
    int locate(float x, float y);

    // Null until initialize(); the public calls test it, the private helpers rely on that test.
    STB_TexteditState* state_ = nullptr;
    int maxLength_ = -1;
    // Start of the current blink second in nanoseconds, 0 while the blinking has not begun.
    unsigned long long blink_ = 0;
    // Set by a press inside the field and kept until the pointer is released, so a selection can
    // go on growing outside the rectangle.
    bool dragging_ = false;
    // Keyboard state of the previous update, compared with the current one to find released keys.
    Uint8 previousKeys_[KeyStates] = {};
};

// Positions stb_textedit asks for are clamped too, so a stale cursor can
// never reach past the text.
int insert_chars(InputFieldImpl* text, int at, const char* chars, int count) {
    text->insert(std::size_t(std::clamp(at, 0, int(text->size()))), chars, std::size_t(count));
    // Nonzero reports success; stb_textedit then records the undo step and advances the cursor.
    return 1;
}

void delete_chars(InputFieldImpl* text, int at, int count) {
    // erase() throws when the position is past the end, and a negative count turned into size_t
    // would wipe the rest of the text. A count that is too large just stops at the end.
    if (at >= 0 && at < int(text->size())) text->erase(std::size_t(at), std::size_t(std::max(count, 0)));
}

// A row runs up to and including the next line feed; carriage returns
// take no width.
void layout_row(StbTexteditRow* row, InputFieldImpl* text, int start) {
    *row = StbTexteditRow{0, 0, float(Cell), 0, float(Cell), 0};
    // For "ab\ncd", start 0 gives a width of 16 and 3 characters, the line feed included, so the
    // next row starts at 3. A start at the end of the text gives 0 characters, which stb_textedit
    // takes as no more rows.
    int n = int(text->size()), i = start, visible = 0;
    while (i < n) {
        char c = (*text)[std::size_t(i++)];
        if (c == '\n') break;
        if (c != '\r') visible++;
    }
    row->x1 = float(Cell * visible);
    row->num_chars = i - start;
}

}  // namespace

#define STB_TEXTEDIT_STRING InputFieldImpl
#define STB_TEXTEDIT_STRINGLEN(obj) int((obj)->size())
#define STB_TEXTEDIT_LAYOUTROW(row, obj, start) layout_row(row, obj, start)
// A width no glyph can have, by which stb_textedit recognises a line feed.
#define STB_TEXTEDIT_GETWIDTH_NEWLINE (-1.0f)
#define STB_TEXTEDIT_GETWIDTH(obj, start, i) \
    ((*(obj))[std::size_t((start) + (i))] == '\n' ? STB_TEXTEDIT_GETWIDTH_NEWLINE : float(Cell))
// Splits one int range into text and commands: 'a' (97) comes back as 97, while 0x10000 and above
// give -1 and are not inserted.
#define STB_TEXTEDIT_KEYTOTEXT(key) ((key) >= 1 && (key) <= 0xFFFF ? (key) : -1)
#define STB_TEXTEDIT_GETCHAR(obj, i) ((*(obj))[std::size_t(i)])
#define STB_TEXTEDIT_NEWLINE '\n'
#define STB_TEXTEDIT_DELETECHARS(obj, at, n) delete_chars(obj, at, n)
#define STB_TEXTEDIT_INSERTCHARS(obj, at, chars, n) insert_chars(obj, at, chars, n)
// Command codes start just above the text range and must differ from each other, because
// stb_textedit uses them as case labels of one switch.
#define STB_TEXTEDIT_K_LEFT 0x10000
#define STB_TEXTEDIT_K_RIGHT 0x10001
#define STB_TEXTEDIT_K_UP 0x10002
#define STB_TEXTEDIT_K_DOWN 0x10003
#define STB_TEXTEDIT_K_LINESTART 0x10004
#define STB_TEXTEDIT_K_LINEEND 0x10005
#define STB_TEXTEDIT_K_TEXTSTART 0x10006
#define STB_TEXTEDIT_K_TEXTEND 0x10007
#define STB_TEXTEDIT_K_DELETE 0x10008
#define STB_TEXTEDIT_K_BACKSPACE 0x10009
#define STB_TEXTEDIT_K_UNDO 0x1000A
#define STB_TEXTEDIT_K_REDO 0x1000B
// No key of the control pages; the editor needs codes for them all the same.
#define STB_TEXTEDIT_K_PGUP 0x1000C
#define STB_TEXTEDIT_K_PGDOWN 0x1000D
// A bit that none of the codes above uses, so it can be or-ed on: left with shift is 0x30000.
#define STB_TEXTEDIT_K_SHIFT 0x20000
#define STB_TEXTEDIT_IMPLEMENTATION
#include <stb/stb_textedit.h>

// With a reference of 2.0 s, ticks of 2.3 s show the caret and 2.7 s hide it. At 3.01 s the
// reference moves to 3.0 s and the caret is still hidden for that call; at 3.02 s it shows again.
bool driver_sdl_input_field_caret_shown(unsigned long long& reference, unsigned long long ticks) {
    constexpr unsigned long long Second = 1000000000ULL;
    if (reference == 0) {
        reference = ticks;
        return true;
    }
    unsigned long long since = ticks - reference;
    if (since >= Second) {
        // Steps by a whole second instead of jumping to ticks, so late frames do not shift the
        // rhythm.
        reference += Second;
        return false;
    }
    return since < Second / 2;
}

void InputFieldImpl::initialize(bool singleLine, int maxLength) {
    // A repeated initialize() reuses the block instead of taking another one.
    if (!state_) state_ = reinterpret_cast<STB_TexteditState*>(lmp_pop_zeroed_mem(sizeof(STB_TexteditState)));
    stb_textedit_initialize_state(state_, singleLine);
    maxLength_ = std::max(maxLength, 0);
}

void InputFieldImpl::text(const char* text, std::size_t length) {
    if (!state_ || !text) return;
    // The selection is left as it was and may now reach past the text; clamp() pulls it back
    // before it is next used.
    assign(text, length ? length : std::strlen(text));
    state_->cursor = this->length();
}

void InputFieldImpl::select(int* start, int* end) {
    if (start) *start = state_ ? state_->select_start : 0;
    if (end) *end = state_ ? state_->select_end : 0;
}

// start may lie after end, and the selection then runs backwards. In a text of 5, (2, -1) selects
// 2 to 5 and (4, 1) keeps start 4 and end 1; both answer 3.
int InputFieldImpl::select(int start, int end) {
    if (!state_) return 0;
    int s = std::clamp(start, 0, length());
    int e = end < 0 ? length() : std::min(end, length());
    state_->select_start = s;
    state_->select_end = e;
    state_->cursor = e;
    return std::abs(e - s);
}

void InputFieldImpl::cursor(int position) {
    if (state_) state_->cursor = std::clamp(position, 0, length());
}

// Cursor and selection inside the text, which may have changed under them.
void InputFieldImpl::clamp() {
    int n = length();
    state_->cursor = std::clamp(state_->cursor, 0, n);
    state_->select_start = std::clamp(state_->select_start, 0, n);
    state_->select_end = std::clamp(state_->select_end, 0, n);
}

// A full field keeps its first maxLength characters, with the cursor on
// the last one when it was at or past the cut.
void InputFieldImpl::cutToMaxLength() {
    // A text set through text() can exceed the limit, and stays so until the next text-input event
    // or paste brings it here.
    if (length() <= maxLength_) return;
    resize(std::size_t(maxLength_));
    if (state_->cursor >= maxLength_) state_->cursor = maxLength_ - 1;
    // Needed for a limit of 0, where the line above leaves the cursor at -1.
    clamp();
}

void InputFieldImpl::event(Driver*, void* sdlEvent) {
    auto* event = static_cast<SDL_Event*>(sdlEvent);
    if (!state_ || !event || event->type != SDL_TEXTINPUT) return;
    // The limit is tested once per event, not per character. With a limit of 5 and 4 characters
    // present, typing "abc" grows the text to 7 and the cut below brings it back to 5.
    if (maxLength_ > length()) {
        clamp();
        const char* typed = event->text.text;
        // SDL's text is a fixed array, so the loop ends at its zero byte or at the array's end.
        for (std::size_t i = 0; i < sizeof event->text.text && typed[i]; i++) {
            auto byte = static_cast<unsigned char>(typed[i]);
            // Bytes of UTF-8 letters and control characters are not typed.
            if (byte < 0x80 && std::isprint(byte)) stb_textedit_key(this, state_, byte);
        }
    }
    cutToMaxLength();
}

void InputFieldImpl::update(Driver* driver, unsigned long long ticks, const Vec4F* rect, const Color4B* textColour,
                            const Color4B* selectionColour) {
    if (!state_ || !driver || !rect) return;
    // Must come first, since the steps below use the cursor and selection as positions in the
    // text.
    clamp();
    draw(driver, ticks, *rect, textColour, selectionColour);
    point(driver, *rect);
    keys();
}

void InputFieldImpl::draw(Driver* driver, unsigned long long ticks, const Vec4F& rect, const Color4B* textColour,
                          const Color4B* selectionColour) {
    // Asked before the renderer is tested, so the blink clock also runs in updates that draw
    // nothing.
    bool caret = driver_sdl_input_field_caret_shown(blink_, ticks);
    SDL_Renderer* renderer = driver->renderer();
    if (!renderer) return;
    SDL_Rect previous;
    SDL_RenderGetClipRect(renderer, &previous);
    SDL_Rect clip{int(rect.x), int(rect.y), int(rect.z), int(rect.w)};
    SDL_RenderSetClipRect(renderer, &clip);

    const Color4B current = driver->usingColor();
    if (state_->select_start != state_->select_end) {
        // Dragging to the left leaves start greater than end, so the two are ordered first. With
        // rect.x 10, a selection of 4 to 1 spans x 18 to 42.
        int lo = std::min(state_->select_start, state_->select_end);
        int hi = std::max(state_->select_start, state_->select_end);
        boxColor(renderer, driver_sdl_gfx_coordinate(rect.x + float(Cell * lo)), driver_sdl_gfx_coordinate(rect.y),
                 driver_sdl_gfx_coordinate(rect.x + float(Cell * hi)), driver_sdl_gfx_coordinate(rect.y + rect.w),
                 driver_sdl_gfx_color(selectionColour ? *selectionColour : current));
    }
    std::uint32_t ink = driver_sdl_gfx_color(textColour ? *textColour : current);
    driver->usingFont();
    stringColor(renderer, driver_sdl_gfx_coordinate(rect.x), driver_sdl_gfx_coordinate(rect.y), c_str(), ink);
    if (caret) {
        float left = rect.x + float(Cell * state_->cursor);
        boxColor(renderer, driver_sdl_gfx_coordinate(left), driver_sdl_gfx_coordinate(rect.y), driver_sdl_gfx_coordinate(left + 2),
                 driver_sdl_gfx_coordinate(rect.y + Cell), ink);
    }
    // SDL reports an empty rectangle when no clipping was set; passing null then switches clipping
    // off again.
    SDL_RenderSetClipRect(renderer, previous.w > 0 && previous.h > 0 ? &previous : nullptr);
}

// Answers the character boundary nearest to x: in "abc", 11 gives 1 and 13 gives 2. A single line
// ignores y, so a drag above or below the row still follows x.
int InputFieldImpl::locate(float x, float y) { return stb_text_locate_coord(this, x, state_->single_line ? 0 : y); }

// The first finger of the first touch device that has one, else the mouse
// while its left button is down.
static bool pointer_position(Driver* driver, int& px, int& py) {
    int width = 0, height = 0;
    if (driver->window()) SDL_GetWindowSize(driver->window(), &width, &height);
    for (int i = 0; i < SDL_GetNumTouchDevices(); i++) {
        SDL_TouchID device = SDL_GetTouchDevice(i);
        if (SDL_GetNumTouchFingers(device) <= 0) continue;
        SDL_Finger* finger = SDL_GetTouchFinger(device, 0);
        if (!finger) continue;
        // Finger positions run from 0 to 1. The small subtraction keeps the far edge inside the
        // window: at a width of 640, 1.0 gives pixel 639, not 640.
        px = int((float(width) - 0.0001f) * finger->x);
        py = int((float(height) - 0.0001f) * finger->y);
        return true;
    }
    return (SDL_GetMouseState(&px, &py) & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
}

void InputFieldImpl::point(Driver* driver, const Vec4F& rect) {
    int px = 0, py = 0;
    if (!driver->usingTouch() || !pointer_position(driver, px, py)) {
        dragging_ = false;
        return;
    }
    int left, top, width, height;
    driver->usingTouch(&left, &top, &width, &height);
    driver->validPoint(px, py, left, top, width, height);
    float x = float(px), y = float(py);
    bool inside = rect.x <= x && x <= rect.x + rect.z && rect.y <= y && y <= rect.y + rect.w;
    float fieldX = x - float(int(rect.x)), fieldY = y - float(int(rect.y));
    if (inside && !dragging_) {
        int p = locate(fieldX, fieldY);
        state_->cursor = state_->select_start = state_->select_end = p;
        // Drops the column stb_textedit remembers for vertical moves, as the cursor has just been
        // placed elsewhere.
        state_->has_preferred_x = 0;
        dragging_ = true;
    } else if (dragging_) {
        // An empty selection is anchored at the cursor, and its end then follows the pointer. A
        // press at 2 dragged to 5 and back to 1 ends with start 2 and end 1.
        if (state_->select_start == state_->select_end) state_->select_start = state_->cursor;
        state_->cursor = state_->select_end = locate(fieldX, fieldY);
    }
}

void InputFieldImpl::keys() {
    int count = 0;
    const Uint8* now = SDL_GetKeyboardState(&count);
    auto released = [&](SDL_Keycode key) {
        // Looked up through the keyboard layout, so the shortcuts follow the letters, not fixed
        // key places. The index is then checked against both SDL's array and the stored copy.
        SDL_Scancode sc = SDL_GetScancodeFromKey(key);
        return sc >= 0 && sc < count && sc < KeyStates && previousKeys_[sc] && !now[sc];
    };
    // Modifiers are read as the key comes up, so Ctrl or Shift must still be held at that moment
    // to count.
    SDL_Keymod mods = SDL_GetModState();
    int shift = (mods & KMOD_SHIFT) ? STB_TEXTEDIT_K_SHIFT : 0;
    if (mods & KMOD_CTRL) {
        int lo = std::min(state_->select_start, state_->select_end);
        int hi = std::max(state_->select_start, state_->select_end);
        if (released(SDLK_a)) {
            state_->select_start = 0;
            state_->cursor = state_->select_end = length();
        } else if (released(SDLK_c)) {
            if (lo != hi) SDL_SetClipboardText(substr(std::size_t(lo), std::size_t(hi - lo)).c_str());
        } else if (released(SDLK_x)) {
            if (lo != hi) stb_textedit_cut(this, state_);
        } else if (released(SDLK_v)) {
            if (SDL_HasClipboardText()) {
                char* pasted = SDL_GetClipboardText();
                if (pasted && *pasted) {
                    stb_textedit_paste(this, state_, pasted, int(std::strlen(pasted)));
                    cutToMaxLength();
                }
                // SDL hands over the clipboard copy to the caller, and SDL_free accepts null.
                SDL_free(pasted);
            }
        }
    }
    // Within each pair the first key wins if both are released in one update; the three pairs act
    // independently.
    if (released(SDLK_LEFT))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_LEFT | shift);
    else if (released(SDLK_RIGHT))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_RIGHT | shift);
    if (released(SDLK_BACKSPACE))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_BACKSPACE);
    else if (released(SDLK_DELETE))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_DELETE);
    if (released(SDLK_HOME))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_TEXTSTART | shift);
    else if (released(SDLK_END))
        stb_textedit_key(this, state_, STB_TEXTEDIT_K_TEXTEND | shift);

    std::memset(previousKeys_, 0, sizeof previousKeys_);
    // SDL's array is live and changes as events are pumped, so the states are copied. Entries past
    // its count stay 0, that is, not pressed.
    std::memcpy(previousKeys_, now, std::size_t(std::clamp(count, 0, KeyStates)));
}

// The caller owns the field and gives it back through driver_sdl_input_field_close. Answers null
// when the allocation fails.
DriverInputField* driver_sdl_input_field_open(bool singleLine, int maxLength) {
    auto* field = lmp_new<InputFieldImpl>();
    if (field) field->initialize(singleLine, maxLength);
    return field;
}

void driver_sdl_input_field_close(DriverInputField* field) {
    // The object must be released as the type it was made as, so the field has to come from
    // driver_sdl_input_field_open.
    auto* impl = static_cast<InputFieldImpl*>(field);
    lmp_delete(impl);
}
