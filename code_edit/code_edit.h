#pragma once
// CodeEdit: the code editor the driver's code-edit control draws on the SDL
// renderer, the camel-case face of the shared model. The host tells it each
// frame where it stands and takes keyboard and mouse snapshots into it;
// render reads only those snapshots.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "code_edit_model.h"

class CodeEdit : public CodeEditModel {
public:
    using Identifier = CodeEditIdentifier;
    using LanguageDefinition = CodeEditLanguage;
    using LineState = CodeEditLineState;
    using UndoType = CodeEditUndoType;
    using ShortcutType = CodeEditShortcutType;
    struct Vec2 {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Vec4 {
        float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    };
    // Nanoseconds of the steady clock (key repeat) or, with systemClock,
    // of the system clock (cursor blink). Tests step time through it.
    using Clock = long long (*)(bool systemClock);

    CodeEdit();
    virtual ~CodeEdit();

    static const Palette& DarkPalette();
    static const Palette& LightPalette();
    static const Palette& RetroBluePalette();
    static long long realClock(bool systemClock);

    void setClock(Clock function) { clock = function; }
    unsigned getFrameCount() const { return frameCount; }
    void setFrameCount(unsigned count) { frameCount = count; }
    void setUtf8SupportEnabled(bool on) { utf8Support = on; }
    bool isUtf8SupportEnabled() const { return utf8Support; }
    void setMouseCursorChangedHandler(const std::function<void(bool)>& handler) { mouseCursorChangedHandler = handler; }
    const Vec2& getCharacterSize() const { return characterSize; }
    // Both sides stay at least 1: the geometry divides by the cell.
    void setCharacterSize(const Vec2& size);
    int getCharacterWidth(const Glyph& glyph) const;

    // Widget state.
    const Vec2& getWidgetPos() const { return widgetPos; }
    void setWidgetPos(const Vec2& pos) { widgetPos = pos; }
    const Vec2& getWidgetSize() const { return widgetSize; }
    void setWidgetSize(const Vec2& size) { widgetSize = size; }
    bool isWidgetFocused() const { return widgetFocused; }
    void setWidgetFocused(bool on) { widgetFocused = on; }
    void setWidgetHoverable(bool on) { widgetHoverable = on; }
    bool isWidgetHovered() const;
    const Vec2& getContentSize() const { return contentSize; }
    float getScrollX() const { return scrollX; }
    float getScrollY() const { return scrollY; }
    void setScrollX(float v) { scrollX = v > 0.0f ? v : 0.0f; }
    void setScrollY(float v) { scrollY = v > 0.0f ? v : 0.0f; }

    // Keyboard.
    void updateKeyStates();
    bool isKeyDown(int key) const;
    bool isKeyPressed(int key) const;
    bool isKeyShiftDown() const { return keyShift; }
    bool isKeyCtrlDown() const { return keyCtrl; }
    bool isKeyAltDown() const { return keyAlt; }

    // Typed characters.
    void addInputCharacter(unsigned short c) { inputCharacters.push_back(c); }
    void addInputCharactersUtf8(const char* text);
    const std::u16string& getInputCharacters() const { return inputCharacters; }

    // Mouse.
    void updateMouseStates(int clicks, const Vec4* viewport, const Vec2* scale);
    const Vec2& getMousePos() const { return mousePos; }
    bool isMousePressed() const { return mousePressed; }
    bool isMouseDragging() const { return mouseDragging; }
    bool isMouseDown() const { return mouseDown; }
    bool isMouseDoubleClicked() const { return mouseClicks == 2; }

    // Geometry.
    Coordinates screenPosToCoordinates(const Vec2& point) const;
    int getPageSize() const;

    // One frame on an SDL_Renderer.
    void render(void* renderer);

private:
    static const CodeEditHooks sdlHooks;
    void scrollToCursor(bool toTop);
    bool isTableKeyPressed(CodeEditKey key) const;
    void reportHover();
    void handleKeys();
    void handleMouse();
    void drawLines(void* renderer);
    void drawLine(void* renderer, int index, int& widest);
    void drawText(void* renderer, int index, float y);
    void drawCursor(void* renderer, float y);

    std::function<void(bool)> mouseCursorChangedHandler;
    Vec2 characterSize{8.0f, 8.0f};
    unsigned frameCount = 0;
    Clock clock = realClock;
    Vec2 widgetPos;
    Vec2 widgetSize;
    bool widgetFocused = true;
    bool widgetHoverable = true;
    Vec2 contentSize;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    std::u16string inputCharacters;
    bool keyShift = false;
    bool keyCtrl = false;
    bool keyAlt = false;
    std::vector<uint8_t> previousKeys;
    std::vector<uint8_t> currentKeys;
    mutable std::vector<long long> keyRepeatTimes;
    Vec2 mousePos;
    bool mousePressed = false;
    int mouseClicks = 0;
    bool mouseDragging = false;
    bool mouseDown = false;
    Vec2 mousePressPos;
    bool lastHovered = false;
};
