/*
 * Puts a background, two scroll bars and a string-keyed property interface around CodeEdit.
 * Between frames, event collects typed text, clicks and wheel turns; update then places the
 * widget, takes the keyboard and mouse snapshots, and draws the background, the text and the bars
 * in that order. The bars share activeScrollBar, so that one thumb is dragged at a time. A control
 * is made and initialised by the open function and has to go back through the close function.
 */
#include "code_edit_control.h"

#include <SDL2_gfxPrimitives.h>
#include <SDL_events.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "driver.h"
#include "lmp_interpreter.h"

namespace {

// Truncates towards zero, 10.9 to 10. The step through int avoids converting a float outside
// Sint16's range directly, which is undefined.
Sint16 px(float v) { return static_cast<Sint16>(static_cast<int>(v)); }

// SDL2_gfx reads a colour as four bytes in memory order, so Color4B is copied as it lies instead
// of being shifted into place.
Uint32 packed(const Color4B& c) {
    Uint32 value;
    std::memcpy(&value, &c, sizeof value);
    return value;
}

constexpr float wheelStep = 32.0f;

}  // namespace

// One scroll bar told along its own axis: index 0 is x for the horizontal
// bar, 1 for the vertical.
struct CodeEditImpl::Axis {
    int along;
    float (CodeEdit::*get)() const;
    void (CodeEdit::*put)(float);
};

CodeEditImpl::CodeEditImpl() = default;

CodeEditImpl::~CodeEditImpl() {
    if (ibeamCursor) SDL_FreeCursor(ibeamCursor);
    if (arrowCursor) SDL_FreeCursor(arrowCursor);
}

// Without a driver the renderer is null and update does nothing. The handler captures this, so the
// control must stay at its address.
void CodeEditImpl::initialize(Driver* driver) {
    renderer = driver ? driver->renderer() : nullptr;
    setModifiedHandler([this] { onModified(); });
}

void CodeEditImpl::onModified() {
    modified = true;
    static_cast<DriverCodeEdit*>(this)->clearError();
}

void CodeEditImpl::addKeyword(const char* word) {
    if (word) getLanguageDefinition().keywords.insert(word);
}

void CodeEditImpl::addIdentifier(const char* name) {
    if (!name) return;
    getLanguageDefinition().identifiers.emplace(name, Identifier{Coordinates(0, 0), "Built-in function"});
}

// The colour keys return the fields themselves, so a write through the pointer changes the
// control. The two string keys point into langDef and fileStyle and hold until those are set
// again. A null or unknown key gives null.
void* CodeEditImpl::get(const char* key) {
    // One cell per key for every control: each get rewrites it.
    static bool toBeSaved = false;
    static int cursorLine = 0;
    static int cursorColumn = 0;
    if (!key) return nullptr;
    std::string k = key;
    if (k == "bg_color") return &bgColor;
    if (k == "frame_color") return &frameColor;
    if (k == "widget_color") return &widgetColor;
    if (k == "widget_active_color") return &widgetActiveColor;
    if (k == "lang_def") return langDef.data();
    if (k == "file_style") return fileStyle.data();
    if (k == "tobe_saved") {
        toBeSaved = isKeyCtrlDown() && isKeyDown(SDLK_s);
        return &toBeSaved;
    }
    if (k == "cursor_ln") {
        cursorLine = getCursorPosition().line;
        return &cursorLine;
    }
    if (k == "cursor_col") {
        cursorColumn = getCursorPosition().column;
        return &cursorColumn;
    }
    return nullptr;
}

// The key decides how value is read: a Color4B for the colours, a C string for lang_def and
// file_style, an int for the cursor. Other keys are ignored.
void CodeEditImpl::set(const char* key, void* value) {
    if (!key || !value) return;
    std::string k = key;
    Color4B* colours[] = {&bgColor, &frameColor, &widgetColor, &widgetActiveColor};
    const char* colourKeys[] = {"bg_color", "frame_color", "widget_color", "widget_active_color"};
    for (int i = 0; i < 4; ++i)
        if (k == colourKeys[i]) std::memcpy(colours[i], value, sizeof(Color4B));
    if (k == "lang_def") {
        langDef = static_cast<const char*>(value);
        if (langDef == "wren") setLanguageDefinition(Wren());
    } else if (k == "file_style") {
        fileStyle = static_cast<const char*>(value);
    } else if (k == "cursor_ln") {
        setCursorPosition(Coordinates(*static_cast<int*>(value), getCursorPosition().column));
    } else if (k == "cursor_col") {
        setCursorPosition(Coordinates(getCursorPosition().line, *static_cast<int*>(value)));
    }
}

void CodeEditImpl::text(const char* text, std::size_t) {
    if (text) setText(text);
}

// The pointer leads into textBuffer and holds until the next call. A fileStyle other than windows
// or macos gives "\n".
const char* CodeEditImpl::text(std::size_t* length) {
    const char* separator = fileStyle == "windows" ? "\r\n" : fileStyle == "macos" ? "\r" : "\n";
    textBuffer = getText(separator);
    if (length) *length = textBuffer.size();
    return textBuffer.c_str();
}

void CodeEditImpl::setChangesSaved() {
    CodeEdit::setChangesSaved();
    modified = false;
}

void CodeEditImpl::setError(int line, const char* message) {
    if (message) setErrorMarkers({{line, message}});
}

void CodeEditImpl::update(Driver*, unsigned long long, const Vec4I* viewport, const Vec4F* area, const Vec2F* scale) {
    if (!area || !renderer) return;
    rect = *area;
    setWidgetPos({rect.x, rect.y});
    // Leaves 8 pixels at the right and the bottom for the bars: an area of 400 by 300 gives a
    // widget of 392 by 292.
    setWidgetSize({rect.z - scrollBarSize, rect.w - scrollBarSize});
    setFrameCount(getFrameCount() + 1);
    updateKeyStates();
    Vec4 view;
    if (viewport)
        view = {static_cast<float>(viewport->x), static_cast<float>(viewport->y), static_cast<float>(viewport->z),
                static_cast<float>(viewport->w)};
    Vec2 factor = scale ? Vec2{scale->x, scale->y} : Vec2{1.0f, 1.0f};
    updateMouseStates(clickCount, viewport ? &view : nullptr, scale ? &factor : nullptr);
    // Cleared so that a release counts in one frame only.
    clickCount = 0;
    boxColor(renderer, px(rect.x), px(rect.y), px(rect.x + rect.z - 1 - scrollBarSize),
             px(rect.y + rect.w - 1 - scrollBarSize), packed(bgColor));
    render(renderer);
    scrollBar(horizontalBar, {0, &CodeEdit::getScrollX, &CodeEdit::setScrollX});
    scrollBar(verticalBar, {1, &CodeEdit::getScrollY, &CodeEdit::setScrollY});
}

// A bar whose content or widget is empty, or whose track has no length,
// draws its track and scrolls nothing.
void CodeEditImpl::scrollBar(ScrollBarState& bar, const Axis& axis) {
    const float p[2] = {getWidgetPos().x, getWidgetPos().y};
    const float s[2] = {getWidgetSize().x, getWidgetSize().y};
    const float c[2] = {getContentSize().x, getContentSize().y};
    const float m[2] = {getMousePos().x, getMousePos().y};
    int a = axis.along, o = 1 - a;
    float t = scrollBarSize;
    float track0[2], track1[2];
    track0[a] = p[a];
    track0[o] = p[o] + s[o];
    track1[a] = p[a] + s[a] - 1;
    track1[o] = p[o] + s[o] + t;
    boxColor(renderer, px(track0[0]), px(track0[1]), px(track1[0]), px(track1[1]), packed(frameColor));
    bool usable = c[a] > 0.0f && s[a] >= t;
    if (!usable) return;
    // For a widget of 400 over content of 1600 the thumb is 100 long and travels 300. Scrolled to
    // 600, half of the range of 1200, it sits at offset 150. The thumb is never shorter than twice
    // the bar's thickness.
    float length = std::max(2 * t, std::min(s[a], s[a] / c[a] * s[a]));
    float range = c[a] - s[a];
    float ratio = range > 0.0f ? std::clamp((this->*axis.get)() / range, 0.0f, 1.0f) : 0.0f;
    float travel = s[a] - length;
    float offset = ratio * travel;
    float* thumb0 = bar.thumb;
    float* thumb1 = bar.thumb + 2;
    thumb0[a] = p[a] + offset;
    thumb0[o] = p[o] + s[o];
    thumb1[a] = p[a] + offset + length - 1;
    thumb1[o] = p[o] + s[o] + t;
    roundedBoxColor(renderer, px(thumb0[0]), px(thumb0[1]), px(thumb1[0]), px(thumb1[1]), 2,
                    packed(bar.dragging ? widgetActiveColor : widgetColor));
    if (!isMouseDown()) {
        if (!bar.dragging) return;
        bar.dragging = false;
        activeScrollBar = nullptr;
        setWidgetHoverable(true);
        setWidgetFocused(true);
        return;
    }
    const float dm[2] = {bar.dragMouse.x, bar.dragMouse.y};
    auto within = [&](const float* lo, const float* hi) {
        return lo[0] < m[0] && m[0] < hi[0] && lo[1] < m[1] && m[1] < hi[1];
    };
    // A drag adds the mouse's movement to the offset held at the press: 30 pixels on from offset
    // 150 give 180 / 300 of the range, or 720. The press itself only records where the drag began.
    // A press on the track outside the thumb puts the thumb's middle near the mouse: 200 along
    // gives (200 - 50) / 400 * 1600, or 600.
    if (bar.dragging) {
        setWidgetHoverable(false);
        if (travel != 0.0f)
            (this->*axis.put)(std::clamp((m[a] - dm[a] + bar.dragOffset) / travel, 0.0f, 1.0f) * range);
    } else if (!activeScrollBar && within(thumb0, thumb1)) {
        bar.dragOffset = offset;
        bar.dragging = true;
        bar.dragMouse = getMousePos();
        activeScrollBar = &bar;
    } else if (within(track0, track1)) {
        (this->*axis.put)(((m[a] - p[a]) - length * 0.5f) / s[a] * c[a]);
    }
}

void CodeEditImpl::event(Driver*, void* sdlEvent, bool* quit) {
    if (quit) *quit = false;
    if (!sdlEvent) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
    case SDL_QUIT:
        if (quit) *quit = true;
        break;
    case SDL_TEXTINPUT:
        addInputCharactersUtf8(e.text.text);
        break;
    case SDL_MOUSEBUTTONUP:
        clickCount = e.button.clicks;
        break;
    case SDL_MOUSEWHEEL: {
        float step = e.wheel.y < 0 ? wheelStep : e.wheel.y > 0 ? -wheelStep : 0.0f;
        // The largest scroll is the content beyond the widget: 1000 high in 292 gives 708, and
        // content that fits gives 0.
        float most = std::max(0.0f, getContentSize().y - getWidgetSize().y);
        setScrollY(std::clamp(getScrollY() + step, 0.0f, most));
        break;
    }
    default:
        break;
    }
}

// The control is built by placement new in memory from lmp_pop_mem, so it must not be deleted. A
// cursor that SDL could not create is null, and the handler then leaves the shown cursor alone.
DriverCodeEdit* driver_sdl_code_edit_open(Driver* driver) {
    void* memory = lmp_pop_mem(static_cast<unsigned int>(sizeof(CodeEditImpl)));
    if (!memory) return nullptr;
    auto* control = new (memory) CodeEditImpl();
    control->arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    control->ibeamCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    control->setMouseCursorChangedHandler([control](bool over) {
        SDL_Cursor* cursor = over ? control->ibeamCursor : control->arrowCursor;
        if (cursor) SDL_SetCursor(cursor);
    });
    control->initialize(driver);
    return control;
}

// The cast back to CodeEditImpl restores the address that the open function got from lmp_pop_mem,
// and the destructor has to run before that memory is returned.
void driver_sdl_code_edit_close(DriverCodeEdit* control) {
    if (!control) return;
    auto* impl = static_cast<CodeEditImpl*>(control);
    impl->~CodeEditImpl();
    lmp_push_mem(reinterpret_cast<char*>(impl));
}
