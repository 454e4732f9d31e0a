/*
 * Passes the renderer's drawing requests on to ImGui's current window, adding the link and code
 * colours, the text alignment and the flags of code boxes. It keeps no state of its own: cursor,
 * fonts, indentation and columns live in ImGui. The caller must therefore balance pushFont, indent
 * and beginCode with their counterparts, innermost first.
 */
#include "document_canvas.h"

#include <string>

namespace {

const ImVec4 LinkColor(41 / 255.0f, 148 / 255.0f, 1.0f, 1.0f);
const ImVec4 CodeColor(80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 180 / 255.0f);

}  // namespace

float DocumentCanvas::textWidth(const char* begin, const char* end) { return ImGui::CalcTextSize(begin, end).x; }
float DocumentCanvas::cursorX() { return ImGui::GetCursorPosX(); }
float DocumentCanvas::cursorY() { return ImGui::GetCursorPosY(); }

float DocumentCanvas::contentWidth() {
    return ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
}

float DocumentCanvas::rightEdge() {
    float edge = ImGui::GetColumnsCount() > 1 ? ImGui::GetColumnOffset() + ImGui::GetColumnWidth() : contentWidth();
    // The 5 pixels keep text off the border: a column at offset 200 that is 150 wide gives 345.
    return edge - 5;
}

void DocumentCanvas::sameLine() { ImGui::SameLine(0, -1); }
void DocumentCanvas::newLine() { ImGui::NewLine(); }

void DocumentCanvas::text(const char* begin, const char* end) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(begin, end);
}

bool DocumentCanvas::link(const char* begin, const char* end, const char* tooltip) {
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, LinkColor);
    ImGui::TextUnformatted(begin, end);
    ImGui::PopStyleColor();
    // ImGui answers for the item drawn last, so this must directly follow the link's text.
    if (!ImGui::IsItemHovered()) return false;
    ImGui::BeginTooltip();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGui::TextUnformatted(tooltip);
    ImGui::PopStyleColor();
    ImGui::EndTooltip();
    return ImGui::IsMouseReleased(ImGuiMouseButton_Left);
}

void DocumentCanvas::button(const char* begin, const char* end) {
    // One colour for all three states keeps the button from reacting to the mouse.
    ImGui::PushStyleColor(ImGuiCol_Button, CodeColor);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, CodeColor);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, CodeColor);
    // The piece is a slice of a longer text, and Button needs a terminated label, hence the copy.
    ImGui::Button(std::string(begin, end).c_str());
    ImGui::PopStyleColor(3);
}

void DocumentCanvas::bullet() { ImGui::Bullet(); }
void DocumentCanvas::indent() { ImGui::Indent(); }
void DocumentCanvas::unindent() { ImGui::Unindent(); }
void DocumentCanvas::columns(int count) { ImGui::Columns(count, nullptr, true); }
void DocumentCanvas::nextColumn() { ImGui::NextColumn(); }
void DocumentCanvas::separator() { ImGui::Separator(); }
void DocumentCanvas::pushFont(ImFont* font) { ImGui::PushFont(font); }
void DocumentCanvas::popFont() { ImGui::PopFont(); }
void DocumentCanvas::fontScale(float scale) { ImGui::SetWindowFontScale(scale); }

void DocumentCanvas::image(ImTextureID texture, float width, float height) {
    ImGui::Image(texture, ImVec2(width, height), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 0));
}

void DocumentCanvas::beginCode(int number, float height) {
    ImGui::PushID(number);
    // EndChild is due whatever BeginChild returns, so the result is dropped and endCode must
    // follow. The mouse wheel moves the surrounding window, not the box.
    ImGui::BeginChild(number, ImVec2(0, height), true,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void DocumentCanvas::endCode() {
    ImGui::EndChild();
    ImGui::PopID();
}

void DocumentCanvas::scrollHere() { ImGui::SetScrollHereY(0.0f); }
