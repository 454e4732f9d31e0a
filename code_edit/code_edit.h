#pragma once
// CodeEdit: the code editor the driver's code-edit control draws on the SDL
// renderer, the camel-case face of the shared model.
#include <functional>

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

    CodeEdit();
    virtual ~CodeEdit();

    static const Palette& DarkPalette();
    static const Palette& LightPalette();
    static const Palette& RetroBluePalette();

    unsigned getFrameCount() const { return frameCount; }
    void setFrameCount(unsigned count) { frameCount = count; }
    void setUtf8SupportEnabled(bool on) { utf8Support = on; }
    bool isUtf8SupportEnabled() const { return utf8Support; }
    void setMouseCursorChangedHandler(const std::function<void(bool)>& handler) { mouseCursorChangedHandler = handler; }
    const Vec2& getCharacterSize() const { return characterSize; }
    void setCharacterSize(const Vec2& size) { characterSize = size; }
    int getCharacterWidth(const Glyph& glyph) const;

private:
    static const CodeEditHooks sdlHooks;
    std::function<void(bool)> mouseCursorChangedHandler;
    Vec2 characterSize{8.0f, 8.0f};
    unsigned frameCount = 0;
};
