#pragma once
// What a running program asks of the player's window: a line of input, a
// message or warning, the report of an error or a failed assertion, a
// native file dialog. The requests come on the interpreter thread; the
// player frame draws them on the main thread as modal popups, one a frame,
// preferred in the order input, message, error, assertion.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "dialog_handover.h"
#include "lm_api.h"

// The first byte of a line the user cancelled.
constexpr char DIALOG_CANCEL_MARK = '\x1B';

struct ScriptDialogs {
    // Guards the message, the error and the assertion.
    std::mutex messageLock;
    std::string message;
    bool warning = false;

    struct Error {
        std::string report;
        int position = -1;  // -1 while no error is shown
        int row = -1;
        int column = -1;
        int code = 0;
        std::string file;
        std::string importing;
        bool fromProgram = true;
    } error;

    struct Assertion {
        std::string report;
        int position = -1;  // -1 while no assertion is shown
    } assertion;

    // The blocking requests: input and native file dialogs.
    DialogHandover handover;
    // Frames of the shown input popup that still give its field the focus.
    int focusCountdown = 0;
};

// The interpreter thread's side. A null record (no player) drops messages,
// errors and assertions, answers an input as cancelled and a file dialog
// as false.

// Returns 1 with the buffer starting with the cancel mark when the line was
// cancelled, else the length of the text in the buffer.
int script_dialogs_input(ScriptDialogs* dialogs, const char* prompt, char* buffer, int size);
// A newer message replaces one not shown or closed yet.
void script_dialogs_message(ScriptDialogs* dialogs, const char* text, bool warning);
void script_dialogs_error(ScriptDialogs* dialogs, lm_interpreter_t* s, lm_error_e code, const char* message,
                          const char* file, int position, unsigned short row, unsigned short column,
                          bool fromProgram);
void script_dialogs_assertion(ScriptDialogs* dialogs, const char* message, int position, unsigned short row,
                              unsigned short column);
// Appends the chosen paths; true once the dialog has run, chosen or not.
bool script_dialogs_pick(ScriptDialogs* dialogs, const char* kind, const char* filter, bool multiple,
                         std::vector<std::string>* paths);
// The player quits: every waiting and every later request returns at once,
// an input as cancelled.
void script_dialogs_quit(ScriptDialogs* dialogs);

// Runs the native dialog a pick request names; the kinds are "open/file",
// "save/file" and "pick/directory", any other shows nothing.
typedef std::function<void(const DialogRequest& request)> NativeDialogRunner;
void native_dialog_run(const DialogRequest& request);

// What the player frame lends the dialogs for one frame.
struct DialogFrame {
    // Popups are drawn only while blocking is 0; each shown raises both.
    int modals = 0;
    int blocking = 0;
    // Raised in a frame that shows the input field.
    bool textInput = false;
    // The window's scale (a point in pixels).
    float scale = 1.0f;
    // Ends the player: closing the error popup calls it.
    std::function<void()> quit;
    NativeDialogRunner runNative = native_dialog_run;
};

// The main thread's side, inside an ImGui frame.
void script_dialogs_draw(ScriptDialogs& dialogs, DialogFrame& frame);
