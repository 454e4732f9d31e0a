/*
 * Runs GTK 3's file chooser through function pointers looked up at run time. The three public
 * functions differ only in title, action, accept button and a callback that prepares the chooser;
 * run_chooser() does the rest, from the check that a dialog can be shown to collecting the paths
 * and destroying the window. The helpers use gtk() without testing it for null, so they may run
 * only after can_ask() has returned true.
 */
#include "native_dialogs.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <type_traits>

#include "platform.h"

namespace {

// GTK is loaded on the first dialog, not linked: a run that never shows
// one (lmrun, every golden script) starts without mapping it and its
// dozens of libraries. Its headers give the types only.
struct GtkCalls {
    // decltype does not evaluate its operand, so naming a GTK function here creates no link-time
    // reference, yet each pointer gets the exact signature from the headers.
    decltype(&gtk_init_check) init_check;
    decltype(&gtk_file_chooser_dialog_new) dialog_new;
    decltype(&gtk_file_chooser_set_select_multiple) set_select_multiple;
    decltype(&gtk_file_chooser_set_do_overwrite_confirmation) set_do_overwrite_confirmation;
    decltype(&gtk_file_chooser_set_current_folder) set_current_folder;
    decltype(&gtk_file_chooser_add_filter) add_filter;
    decltype(&gtk_file_chooser_get_filenames) get_filenames;
    decltype(&gtk_file_filter_new) filter_new;
    decltype(&gtk_file_filter_add_pattern) filter_add_pattern;
    decltype(&gtk_file_filter_set_name) filter_set_name;
    decltype(&gtk_dialog_run) dialog_run;
    decltype(&gtk_widget_destroy) widget_destroy;
    decltype(&gtk_events_pending) events_pending;
    decltype(&gtk_main_iteration) main_iteration;
    decltype(&g_free) free;
    decltype(&g_slist_free) slist_free;
};

// Null when GTK is missing or cannot start (no display). GTK cannot be
// unloaded, so it stays for the rest of the process.
const GtkCalls* load_gtk() {
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // Static because the returned pointer is kept for the rest of the process.
    static GtkCalls calls;
    bool bound = true;
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        // One missing symbol makes the whole table unusable, so callers need not test single
        // pointers.
        bound = bound && function;
    };
    bind(calls.init_check, "gtk_init_check");
    bind(calls.dialog_new, "gtk_file_chooser_dialog_new");
    bind(calls.set_select_multiple, "gtk_file_chooser_set_select_multiple");
    bind(calls.set_do_overwrite_confirmation, "gtk_file_chooser_set_do_overwrite_confirmation");
    bind(calls.set_current_folder, "gtk_file_chooser_set_current_folder");
    bind(calls.add_filter, "gtk_file_chooser_add_filter");
    bind(calls.get_filenames, "gtk_file_chooser_get_filenames");
    bind(calls.filter_new, "gtk_file_filter_new");
    bind(calls.filter_add_pattern, "gtk_file_filter_add_pattern");
    bind(calls.filter_set_name, "gtk_file_filter_set_name");
    bind(calls.dialog_run, "gtk_dialog_run");
    bind(calls.widget_destroy, "gtk_widget_destroy");
    bind(calls.events_pending, "gtk_events_pending");
    bind(calls.main_iteration, "gtk_main_iteration");
    bind(calls.free, "g_free");
    bind(calls.slist_free, "g_slist_free");
    // The start is tried only when everything was bound, since init_check itself may be null
    // otherwise.
    return bound && calls.init_check(nullptr, nullptr) ? &calls : nullptr;
}

// GTK starts once, on the first dialog; a failed start is remembered so a
// run without a display does not try again for every request.
const GtkCalls* gtk() {
    // The language runs this initialiser once, even if several threads arrive together; a null
    // result is kept just the same.
    static const GtkCalls* calls = load_gtk();
    return calls;
}

bool can_ask(const char* title) {
    // The unattended test comes first, so such a run does not even load GTK.
    if (!platform_unattended() && gtk()) return true;
    fprintf(stderr, "%s: no display to ask on, cancelled\n", title);
    return false;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    // Empty parts are dropped: "a;;b" gives "a" and "b", and an empty text gives no parts. After
    // the last part begin is size + 1, which ends the loop.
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
    for (const std::string& group : split(filter, ';')) {
        GtkFileFilter* patterns = gtk()->filter_new();
        std::string name;
        for (const std::string& extension : split(group, ',')) {
            std::string pattern = "*." + extension;
            gtk()->filter_add_pattern(patterns, pattern.c_str());
            name += (name.empty() ? "" : " ") + pattern;
        }
        gtk()->filter_set_name(patterns, name.c_str());
        // The chooser takes ownership of the filter, so it is not released here.
        gtk()->add_filter(chooser, patterns);
    }
    // Without any filter the chooser already shows every file, so the catch-all entry would add
    // nothing.
    if (filter.empty()) return;
    GtkFileFilter* every = gtk()->filter_new();
    gtk()->filter_add_pattern(every, "*");
    gtk()->filter_set_name(every, "All files");
    gtk()->add_filter(chooser, every);
}

void take_path(gchar* path, std::vector<std::string>& paths) {
    if (!path) return;
    // The string is copied first, because GLib allocated the original and g_free must release it.
    paths.emplace_back(path);
    gtk()->free(path);
}

void take_paths(GtkFileChooser* chooser, std::vector<std::string>& paths) {
    GSList* chosen = gtk()->get_filenames(chooser);
    for (GSList* item = chosen; item; item = item->next) take_path(static_cast<gchar*>(item->data), paths);
    // This frees only the list's nodes; take_path() has already freed the strings they pointed to.
    gtk()->slist_free(chosen);
}

// The dialog's window goes only once GTK has handled its closing events.
void finish(GtkWidget* dialog) {
    gtk()->widget_destroy(dialog);
    while (gtk()->events_pending()) gtk()->main_iteration();
}

// Prepare is called once, after the chooser exists and before it is shown. The title also labels
// the message on standard error when no dialog can be shown.
template <typename Prepare>
NativeOutcome run_chooser(const char* title, GtkFileChooserAction action, const char* accept, bool multiple,
                          std::vector<std::string>& paths, Prepare prepare) {
    if (!can_ask(title)) return NativeOutcome::failed;
    // The label and response pairs end with a null pointer. Closing the window gives a response
    // other than ACCEPT, so it counts as cancelling.
    GtkWidget* dialog = gtk()->dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                          GTK_RESPONSE_ACCEPT, nullptr);
    if (!dialog) return NativeOutcome::failed;
    // Plain casts: GTK's checked ones would call into GLib, which is not linked.
    GtkFileChooser* chooser = reinterpret_cast<GtkFileChooser*>(dialog);
    gtk()->set_select_multiple(chooser, multiple);
    prepare(chooser);
    const bool accepted = gtk()->dialog_run(reinterpret_cast<GtkDialog*>(dialog)) == GTK_RESPONSE_ACCEPT;
    // The caller's vector may already hold paths, so only growth counts as a choice: with 2
    // entries before and 2 after, even an accepted dialog reports cancelled.
    const std::size_t before = paths.size();
    // The paths must be read before finish() destroys the chooser that holds them.
    if (accepted) take_paths(chooser, paths);
    finish(dialog);
    return accepted && paths.size() > before ? NativeOutcome::chosen : NativeOutcome::cancelled;
}

}  // namespace

NativeOutcome native_open_dialog(const std::string& filter, bool multiple, std::vector<std::string>& paths) {
    // Capturing by reference is enough, as run_chooser() calls the lambda before it returns.
    return run_chooser("Open File", GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", multiple, paths,
                       [&](GtkFileChooser* chooser) { add_filters(chooser, filter); });
}

NativeOutcome native_save_dialog(const std::string& filter, std::vector<std::string>& paths) {
    return run_chooser("Save File", GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", false, paths,
                       [&](GtkFileChooser* chooser) {
                           // GTK then asks the user to confirm before it accepts the name of an
                           // existing file.
                           gtk()->set_do_overwrite_confirmation(chooser, TRUE);
                           add_filters(chooser, filter);
                       });
}

NativeOutcome native_pick_folder(const std::string& start, std::vector<std::string>& paths) {
    return run_chooser("Select Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", false, paths,
                       [&](GtkFileChooser* chooser) {
                           // With an empty start the folder is left to GTK.
                           if (!start.empty()) gtk()->set_current_folder(chooser, start.c_str());
                       });
}
