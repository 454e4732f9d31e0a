#pragma once
// The document viewer under test: a headless ImGui context, a drawing layer
// that records every call with the rectangle ImGui gave its item, and
// stand-ins for the image loader, the surface release and the desktop's
// handler.
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

#include "document_impl.h"
#include "path.h"
#include "stub_gui.h"
#include "test_imgui_context.h"

struct DrawCall {
    std::string kind;
    std::string text;
    float value = 0;
    ImVec2 min, max;
};

class RecordingCanvas : public DocumentCanvas {
public:
    std::vector<DrawCall> calls;

    // The base call must come before add here and in the other overrides, since add reads the
    // rectangle of the last ImGui item.
    void sameLine() override { DocumentCanvas::sameLine(), add("~"); }
    void newLine() override { DocumentCanvas::newLine(), add("nl"); }
    void text(const char* b, const char* e) override { DocumentCanvas::text(b, e), add("text", b, e); }
    bool link(const char* b, const char* e, const char* tooltip) override {
        bool followed = DocumentCanvas::link(b, e, tooltip);
        add("link", b, e);
        // Copied into a string, so it outlives the call; tooltip must not be null.
        lastTooltip = tooltip;
        return followed;
    }
    void button(const char* b, const char* e) override { DocumentCanvas::button(b, e), add("button", b, e); }
    void bullet() override { DocumentCanvas::bullet(), add("bullet"); }
    void indent() override { DocumentCanvas::indent(), add("indent"); }
    void unindent() override { DocumentCanvas::unindent(), add("unindent"); }
    void columns(int count) override { DocumentCanvas::columns(count), add("columns", (float)count); }
    void nextColumn() override { DocumentCanvas::nextColumn(), add("next"); }
    void separator() override { DocumentCanvas::separator(), add("sep"); }
    void pushFont(ImFont* font) override { DocumentCanvas::pushFont(font), add("font"); }
    void popFont() override { DocumentCanvas::popFont(), add("unfont"); }
    void fontScale(float scale) override { DocumentCanvas::fontScale(scale), add("scale", scale); }
    void image(ImTextureID texture, float w, float h) override {
        DocumentCanvas::image(texture, w, h);
        add("image");
    }
    void beginCode(int number, float height) override { DocumentCanvas::beginCode(number, height), add("code", height); }
    void endCode() override { DocumentCanvas::endCode(), add("endcode"); }
    void scrollHere() override { DocumentCanvas::scrollHere(), add("scroll"); }

    // The calls of the kinds given (space separated), as "kind[text]" or
    // "kind(value)", joined by spaces.
    std::string trace(const std::string& kinds) const {
        std::string out;
        for (const DrawCall& call : calls) {
            // The spaces around both sides make this a match of whole words: asking for "unfont"
            // does not also bring in "font".
            if ((" " + kinds + " ").find(" " + call.kind + " ") == std::string::npos) continue;
            if (!out.empty()) out += ' ';
            out += call.kind;
            if (!call.text.empty()) out += "[" + call.text + "]";
            // Only these kinds print their number, so two columns read "columns(2)" and a scale of
            // 1.5 reads "scale(1.5)".
            if (call.kind == "scale" || call.kind == "columns" || call.kind == "code") {
                char value[16];
                // %g keeps six significant digits, so even "(-1.17549e-38)" with its end mark fits
                // the 16 bytes.
                std::snprintf(value, sizeof value, "(%g)", call.value);
                out += value;
            }
        }
        return out;
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const DrawCall& call : calls) n += call.kind == kind;
        return n;
    }
    const DrawCall* find(const std::string& kind, const std::string& text) const {
        // Gives the first match. The pointer goes into calls, so it may dangle once another call
        // is recorded.
        for (const DrawCall& call : calls)
            if (call.kind == kind && call.text == text) return &call;
        return nullptr;
    }
    std::string lastTooltip;

private:
    void add(const char* kind, const char* b = nullptr, const char* e = nullptr) {
        DrawCall call;
        call.kind = kind;
        // The text runs from b up to e and need not end in a NUL; a null b leaves it empty.
        if (b) call.text.assign(b, e);
        call.min = ImGui::GetItemRectMin();
        call.max = ImGui::GetItemRectMax();
        calls.push_back(call);
    }
    void add(const char* kind, float value) {
        add(kind);
        // The call just pushed by the other overload is the last one, so the value lands on it.
        calls.back().value = value;
    }
};

// What the stand-in services saw.
struct ServiceLog {
    std::vector<std::string> opened;
    std::vector<std::string> loads;
    int destroyed = 0;
    unsigned nextTexture = 1;
};
inline ServiceLog& service_log() {
    // One log for the whole program, even when several sources include this header.
    static ServiceLog log;
    return log;
}

// Loads "docs/NAME" when the file exists; its size is written in the file
// as "WIDTHxHEIGHT".
inline bool stand_in_load(Driver*, DriverSurface* out, const char* path) {
    // Logged before the file is opened, so failed loads are seen too.
    service_log().loads.push_back(path);
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int width = 0, height = 0;
    // Both numbers must be read; otherwise the load fails and out is left as it was.
    bool sized = std::fscanf(file, "%dx%d", &width, &height) == 2;
    std::fclose(file);
    if (!sized) return false;
    out->width = width;
    out->height = height;
    // Numbers start at 1 and go up only on success, so each loaded picture gets a texture of its
    // own.
    out->glTexture = service_log().nextTexture++;
    out->makeId = [](Driver*, DriverSurface* surface) { return (unsigned)surface->glTexture; };
    return true;
}
inline void stand_in_destroy(DriverSurface&) { ++service_log().destroyed; }
inline void stand_in_open(const char* target) { service_log().opened.push_back(target); }
