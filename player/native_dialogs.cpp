/*
 * Asks the user for files or a folder through modal GTK choosers. The three entry points differ in
 * action, labels and a small preparing function, and share run_chooser, which checks that a
 * display can be used, runs the dialog, appends the chosen paths to the caller's list and destroys
 * the dialog. The outcome separates a dialog that could not be shown from one closed without a
 * choice.
 */
#include "native_dialogs.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform.h"

namespace {

// GTK starts once, on the first dialog; a failed start is remembered so a
// run without a display does not try again for every request.
bool gtk_ready() {
    // gtk_init_check reports a missing display by its result, where gtk_init would end the
    // process.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

bool can_ask(const char* title) {
    // The unattended test comes first, so such a run never starts GTK here.
    if (!platform_unattended() && gtk_ready()) return true;
    fprintf(stderr, "%s: no display to ask on, cancelled\n", title);
    return false;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // Empty pieces are dropped: "a;;b" gives "a" and "b". The last piece sets end to the text's
    // size, so begin passes it and the loop stops; empty text gives no parts.
    while (begin <= text.size()) {
        std::size_t end = text.find(separator, begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) parts.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// One GTK filter per group of extensions, named by its patterns, and then
// one for every file.
void add_filters(GtkFileChooser* chooser, const std::string& filter) {
    // "png,jpg;txt" makes the filters "*.png *.jpg" and "*.txt", followed by "All files".
    for (const std::string& group : split(filter, ';')) {
        GtkFileFilter* patterns = gtk_file_filter_new();
        std::string name;
        for (const std::string& extension : split(group, ',')) {
            std::string pattern = "*." + extension;
            gtk_file_filter_add_pattern(patterns, pattern.c_str());
            name += (name.empty() ? "" : " ") + pattern;
        }
        gtk_file_filter_set_name(patterns, name.c_str());
        // The chooser takes ownership of the filter, so nothing is released here.
        gtk_file_chooser_add_filter(chooser, patterns);
    }
    if (filter.empty()) return;
    GtkFileFilter* every = gtk_file_filter_new();
    gtk_file_filter_add_pattern(every, "*");
    gtk_file_filter_set_name(every, "All files");
    gtk_file_chooser_add_filter(chooser, every);
}

void take_path(gchar* path, std::vector<std::string>& paths) {
    if (!path) return;
    // GTK allocated the string for the caller: it is copied first, then freed.
    paths.emplace_back(path);
    g_free(path);
}

void take_paths(GtkFileChooser* chooser, std::vector<std::string>& paths) {
    GSList* chosen = gtk_file_chooser_get_filenames(chooser);
    for (GSList* item = chosen; item; item = item->next) take_path(static_cast<gchar*>(item->data), paths);
    // Frees the list's nodes; take_path has already freed the strings.
    g_slist_free(chosen);
}

// The dialog's window goes only once GTK has handled its closing events.
void finish(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}

template <typename Prepare>
NativeOutcome run_chooser(const char* title, GtkFileChooserAction action, const char* accept, bool multiple,
                          std::vector<std::string>& paths, Prepare prepare) {
    if (!can_ask(title)) return NativeOutcome::failed;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    if (!dialog) return NativeOutcome::failed;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    // Runs before the dialog is shown, so filters and the start folder are in place when it opens.
    prepare(chooser);
    const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
    // The caller's list may already hold paths, so growth is what counts: accepting without
    // gaining a path answers cancelled.
    const std::size_t before = paths.size();
    // Paths are read before finish, which destroys the chooser they come from.
    if (accepted) take_paths(chooser, paths);
    finish(dialog);
    return accepted && paths.size() > before ? NativeOutcome::chosen : NativeOutcome::cancelled;
}

}  // namespace

NativeOutcome native_open_dialog(const std::string& filter, bool multiple, std::vector<std::string>& paths) {
    return run_chooser("Open File", GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", multiple, paths,
                       [&](GtkFileChooser* chooser) { add_filters(chooser, filter); });
}

NativeOutcome native_save_dialog(const std::string& filter, std::vector<std::string>& paths) {
    return run_chooser("Save File", GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", false, paths,
                       [&](GtkFileChooser* chooser) {
                           gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
                           add_filters(chooser, filter);
                       });
}

NativeOutcome native_pick_folder(const std::string& start, std::vector<std::string>& paths) {
    return run_chooser("Select Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", false, paths,
                       [&](GtkFileChooser* chooser) {
                           // An empty start leaves the choice of first folder to GTK.
                           if (!start.empty()) gtk_file_chooser_set_current_folder(chooser, start.c_str());
                       });
}
