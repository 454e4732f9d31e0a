#pragma once
// The hand-over of a dialog request from the interpreter thread, which
// waits for the answer, to the main thread, whose frame shows the dialog.
//
// One slot, one state machine, one mutex and one condition variable:
//   idle --ask--> requested --take--> taken --answer--> idle
// and quit() from any state, after which every waiting and every later ask
// returns at once as not answered. So closing the player never leaves the
// interpreter thread waiting for a frame that will not come.
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

enum class DialogKind { input, pick };

// What the asking thread lends the main thread until the answer: the
// buffer, the prompt and the list of paths stay the asker's.
struct DialogRequest {
    DialogKind kind = DialogKind::input;
    // A line of input into buffer (size bytes with the terminating zero).
    const char* prompt = nullptr;
    char* buffer = nullptr;
    int size = 0;
    // A native file dialog: "open/file", "save/file" or "pick/directory".
    std::string pickKind;
    std::string filter;
    bool multiple = false;
    std::vector<std::string>* paths = nullptr;
};

class DialogHandover {
public:
    // Interpreter side: posts the request and waits until the main thread
    // answers it; a second asker waits until the slot is free. False when
    // the player quit before the answer, in which case the main thread no
    // longer touches the request.
    bool ask(DialogRequest& request);

    // Main side: takes over the posted request of that kind, or answers
    // null when none waits. The request stays the main thread's until
    // answer().
    DialogRequest* take(DialogKind kind);
    // The request taken and not answered yet, null when there is none.
    DialogRequest* taken(DialogKind kind);
    // Ends the taken request; its asker returns true.
    void answer();
    // Ends every request, waiting or taken, and refuses the later ones.
    void quit();

private:
    enum class Stage { idle, requested, taken };

    std::mutex lock_;
    std::condition_variable changed_;
    Stage stage_ = Stage::idle;
    DialogRequest* request_ = nullptr;
    // Counts answered requests: an asker whose count moved on was answered,
    // one woken by quit() with the count unchanged was not.
    unsigned long long answered_ = 0;
    bool quit_ = false;
};
