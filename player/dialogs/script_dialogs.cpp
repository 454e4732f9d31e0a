#include "script_dialogs.h"

#include <SDL_scancode.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "lmp_interpreter.h"
#include "native_dialogs.h"

namespace {

const char EMPTY_LINE[] = "(EMPTY)";

void write_cancel_mark(char* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = DIALOG_CANCEL_MARK;
    if (size >= 2) buffer[1] = '\0';
}

int input_result(const char* buffer, int size) {
    if (buffer[0] == DIALOG_CANCEL_MARK) return 1;
    return (int)strnlen(buffer, (std::size_t)size);
}

std::string place_of(unsigned short row, unsigned short column) {
    return "Ln: " + std::to_string(row) + ", Col: " + std::to_string(column);
}

// Error 48 names the function in file; error 4 the file it failed to open.
std::string error_report(lm_error_e code, const char* message, const char* file, unsigned short row,
                         unsigned short column) {
    std::string report = place_of(row, column);
    if (file && code == LM_WRONG_FUNCTION_REACHED)
        report += std::string("\nIn: ") + file;
    else if (file && code == LM_OPEN_FILE_FAILED)
        report += std::string("\nWith: \"") + file + "\"";
    else if (file)
        report += std::string("\nIn: \"") + file + "\"";
    return report + "\nMessage: " + (message ? message : "");
}

// The popup's title bar: TitleBg and TitleBgCollapsed, then TitleBgActive.
struct TitleColours {
    unsigned char r, g, b;
};

const TitleColours INPUT_TITLE = {0, 228, 54};
const TitleColours WARNING_TITLE = {255, 163, 0};
const TitleColours ERROR_TITLE = {255, 0, 77};

bool key_pressed(int key) { return ImGui::IsKeyPressed(key, false); }
bool enter_pressed() { return key_pressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || key_pressed(SDL_SCANCODE_KP_ENTER); }
bool escape_pressed() { return key_pressed(ImGui::GetKeyIndex(ImGuiKey_Escape)); }

// Draws one modal popup, centred, with the given title colours (none for
// the shell's own), when no other popup took this frame; draw gets the
// popup's contents. The popup is opened anew in every frame it applies.
template <typename Contents>
void modal_popup(DialogFrame& frame, const char* title, const TitleColours* colours, Contents draw) {
    if (frame.blocking != 0) return;
    ImGui::OpenPopup(title);
    if (colours) {
        ImVec4 dim(colours->r / 255.0f, colours->g / 255.0f, colours->b / 255.0f, 180 / 255.0f);
        ImVec4 active(dim.x, dim.y, dim.z, 200 / 255.0f);
        ImGui::PushStyleColor(ImGuiCol_TitleBg, dim);
        ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed, dim);
        ImGui::PushStyleColor(ImGuiCol_TitleBgActive, active);
    }
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
        ++frame.modals;
        ++frame.blocking;
        draw();
        ImGui::EndPopup();
    }
    if (colours) ImGui::PopStyleColor(3);
}

// A popup grows with its text up to the window's width less the margins
// ImGui keeps there; a longer line wraps at that width (a word too long for
// a line is cut anywhere) instead of running past the popup's edge. Beside
// leaves room for what follows on the text's line.
void wrapped_text(const char* text, float beside = 0.0f) {
    const ImGuiStyle& style = ImGui::GetStyle();
    float room = ImGui::GetIO().DisplaySize.x - 2 * (style.DisplaySafeAreaPadding.x + style.WindowPadding.x) - beside;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(room, 8 * ImGui::GetFontSize()));
    ImGui::TextUnformatted(text);
    ImGui::PopTextWrapPos();
}

// An empty line confirmed: "(EMPTY)" where it fits, else a cancel mark
// where that fits, else the empty text.
void confirm_line(DialogRequest& request) {
    if (request.buffer[0] != '\0') return;
    if (request.size >= (int)sizeof EMPTY_LINE)
        memcpy(request.buffer, EMPTY_LINE, sizeof EMPTY_LINE);
    else if (request.size >= 2)
        write_cancel_mark(request.buffer, request.size);
}

void draw_input(ScriptDialogs& dialogs, DialogFrame& frame) {
    if (dialogs.handover.take(DialogKind::input)) dialogs.focusCountdown = 2;
    DialogRequest* request = dialogs.handover.taken(DialogKind::input);
    if (!request) return;
    modal_popup(frame, "Input", &INPUT_TITLE, [&] {
        if (request->prompt) {
            ImGui::AlignTextToFramePadding();
            wrapped_text(request->prompt, ImGui::CalcItemWidth() + ImGui::GetStyle().ItemSpacing.x);
            ImGui::SameLine();
        }
        // While the popup appears it may stay hidden for some frames to take
        // its size, and its field cannot take the focus then: the countdown
        // runs from the first frame it shows.
        if (dialogs.focusCountdown > 0) {
            if (!ImGui::IsWindowAppearing()) --dialogs.focusCountdown;
            ImGui::SetKeyboardFocusHere();
        }
        // No visible label; ImGui needs an identity of its own for the field.
        ImGui::InputText("##line", request->buffer, (std::size_t)request->size);
        frame.textInput = true;
        bool ended = false;
        if (ImGui::Button("Ok") || enter_pressed()) {
            confirm_line(*request);
            ended = true;
        }
        ImGui::SameLine();
        if ((ImGui::Button("Cancel") || escape_pressed()) && !ended) {
            write_cancel_mark(request->buffer, request->size);
            ended = true;
        }
        if (!ended) return;
        dialogs.handover.answer();
        ImGui::CloseCurrentPopup();
    });
}

void draw_message(ScriptDialogs& dialogs, DialogFrame& frame) {
    std::lock_guard<std::mutex> held(dialogs.messageLock);
    if (dialogs.message.empty()) return;
    const bool warning = dialogs.warning;
    modal_popup(frame, warning ? "Warning" : "Message", warning ? &WARNING_TITLE : nullptr, [&] {
        wrapped_text(dialogs.message.c_str());
        if (ImGui::Button("Ok") || enter_pressed() || escape_pressed()) {
            dialogs.message.clear();
            dialogs.warning = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        ImGui::Dummy(ImVec2(100.0f * frame.scale, 1.0f));
    });
}

void draw_error(ScriptDialogs& dialogs, DialogFrame& frame) {
    std::lock_guard<std::mutex> held(dialogs.messageLock);
    ScriptDialogs::Error& error = dialogs.error;
    if (error.position == -1 || frame.blocking != 0) return;
    dialogs.message.clear();
    dialogs.warning = false;
    modal_popup(frame, "Error", &ERROR_TITLE, [&] {
        wrapped_text(error.report.c_str());
        if (!ImGui::Button("Close") && !escape_pressed()) return;
        error = ScriptDialogs::Error{};
        if (frame.quit) frame.quit();
        ImGui::CloseCurrentPopup();
    });
}

void draw_assertion(ScriptDialogs& dialogs, DialogFrame& frame) {
    std::lock_guard<std::mutex> held(dialogs.messageLock);
    ScriptDialogs::Assertion& assertion = dialogs.assertion;
    if (assertion.position == -1) return;
    modal_popup(frame, "Assert", &ERROR_TITLE, [&] {
        wrapped_text(assertion.report.c_str());
        if (!ImGui::Button("Close") && !escape_pressed()) return;
        assertion = ScriptDialogs::Assertion{};
        ImGui::CloseCurrentPopup();
    });
}

// The native dialog runs within this frame, which waits for it.
void run_file_dialog(ScriptDialogs& dialogs, DialogFrame& frame) {
    DialogRequest* request = dialogs.handover.take(DialogKind::pick);
    if (!request) return;
    if (request->paths && frame.runNative) frame.runNative(*request);
    dialogs.handover.answer();
}

}  // namespace

int script_dialogs_input(ScriptDialogs* dialogs, const char* prompt, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    if (!dialogs) {
        write_cancel_mark(buffer, size);
        return 1;
    }
    DialogRequest request;
    request.kind = DialogKind::input;
    request.prompt = prompt;
    request.buffer = buffer;
    request.size = size;
    // The text field edits the buffer in place: it must end within it.
    buffer[size - 1] = '\0';
    if (!dialogs->handover.ask(request)) write_cancel_mark(buffer, size);
    return input_result(buffer, size);
}

void script_dialogs_message(ScriptDialogs* dialogs, const char* text, bool warning) {
    if (!dialogs) return;
    std::lock_guard<std::mutex> held(dialogs->messageLock);
    dialogs->message = text ? text : "";
    dialogs->warning = warning;
}

void script_dialogs_error(ScriptDialogs* dialogs, lm_interpreter_t* s, lm_error_e code, const char* message,
                          const char* file, int position, unsigned short row, unsigned short column,
                          bool fromProgram) {
    if (!dialogs) return;
    std::lock_guard<std::mutex> held(dialogs->messageLock);
    ScriptDialogs::Error& error = dialogs->error;
    error.code = (int)code;
    error.report = error_report(code, message, file, row, column);
    error.position = position;
    error.row = row;
    error.column = column;
    error.fromProgram = fromProgram;
    const bool names_file = file && code != LM_WRONG_FUNCTION_REACHED;
    LMPInterpreter* p = s ? lmp_get_interpreter_plus(s) : nullptr;
    error.file = names_file ? file : "";
    error.importing = names_file && p ? lmp_importing(p) : "";
}

void script_dialogs_assertion(ScriptDialogs* dialogs, const char* message, int position, unsigned short row,
                              unsigned short column) {
    if (!dialogs) return;
    std::lock_guard<std::mutex> held(dialogs->messageLock);
    dialogs->assertion.report = place_of(row, column);
    if (message) dialogs->assertion.report += std::string("\nMessage: ") + message;
    dialogs->assertion.position = position;
}

bool script_dialogs_pick(ScriptDialogs* dialogs, const char* kind, const char* filter, bool multiple,
                         std::vector<std::string>* paths) {
    if (!dialogs) return false;
    DialogRequest request;
    request.kind = DialogKind::pick;
    request.pickKind = kind ? kind : "";
    request.filter = filter ? filter : "";
    request.multiple = multiple;
    request.paths = paths;
    dialogs->handover.ask(request);
    return true;
}

void script_dialogs_quit(ScriptDialogs* dialogs) {
    if (dialogs) dialogs->handover.quit();
}

void native_dialog_run(const DialogRequest& request) {
    std::vector<std::string>& paths = *request.paths;
    if (request.pickKind == "open/file")
        native_open_dialog(request.filter, request.multiple, paths);
    else if (request.pickKind == "save/file")
        native_save_dialog(request.filter, paths);
    else if (request.pickKind == "pick/directory")
        native_pick_folder(request.filter, paths);
}

void script_dialogs_draw(ScriptDialogs& dialogs, DialogFrame& frame) {
    draw_input(dialogs, frame);
    draw_message(dialogs, frame);
    draw_error(dialogs, frame);
    draw_assertion(dialogs, frame);
    run_file_dialog(dialogs, frame);
}
