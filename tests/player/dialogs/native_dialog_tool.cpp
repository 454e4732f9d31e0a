// Runs one native dialog and prints each chosen path on a line of its own,
// then the outcome, for the test that answers the dialog with xdotool:
//   native_dialog_tool open|open-multiple|save|folder [FILTER-OR-START]
#include <cstdio>
#include <cstring>
#include <string>

#include "native_dialogs.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: native_dialog_tool open|open-multiple|save|folder [FILTER-OR-START]\n");
        return 2;
    }
    const std::string kind = argv[1];
    const std::string text = argc > 2 ? argv[2] : "";
    std::vector<std::string> paths;
    NativeOutcome outcome = NativeOutcome::failed;
    if (kind == "open" || kind == "open-multiple")
        outcome = native_open_dialog(text, kind == "open-multiple", paths);
    else if (kind == "save")
        outcome = native_save_dialog(text, paths);
    else if (kind == "folder")
        outcome = native_pick_folder(text, paths);
    for (const std::string& path : paths) printf("%s\n", path.c_str());
    const char* const NAMES[] = {"chosen", "cancelled", "failed"};
    printf("%s\n", NAMES[(int)outcome]);
    return 0;
}
