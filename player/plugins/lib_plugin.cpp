#include "lib_plugin.h"

#include <dirent.h>
#include <errno.h>
#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "driver.h"
#include "lm_api.h"
#include "lmp_interpreter.h"
#include "lmp_types.h"

namespace {

struct Plugin {
    void* handle = nullptr;  // null for a built-in plugin
    std::string path;        // the built-in plugin's name, or the file's path
    LMPGetPluginVersion getPluginVersion = nullptr;
    LMPLoadPlugin loadPlugin = nullptr;
    LMPUnloadPlugin unloadPlugin = nullptr;
    LMPUsePlugin usePlugin = nullptr;
};

// Non-null exactly while the host is open. Both the table and its block
// outlive every plugin: a plugin may keep their addresses to the end.
std::list<Plugin>* plugins = nullptr;
LMPAPI api;
LMPAPI_Internal itnlApi;

// The real paths of the shared objects loaded in this opening, so that a
// file named in the list and met again in the folder loads once.
typedef std::set<std::string> LoadedFiles;
typedef std::set<unsigned int> FilterSet;

void register_builtin(const char* name, LMPGetPluginVersion version, LMPLoadPlugin load, LMPUnloadPlugin unload,
                      LMPUsePlugin use) {
    plugins->push_back(Plugin{nullptr, name ? name : "", version, load, unload, use});
}

// An export under its plain name, else under the name with a leading
// underscore.
template <typename Function>
Function get_function(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (!symbol) symbol = dlsym(handle, ("_" + std::string(name)).c_str());
    return reinterpret_cast<Function>(symbol);
}

bool refuse(Plugin& plugin) {
    dlclose(plugin.handle);
    plugin = Plugin{};
    return false;
}

bool load_shared_object(const std::string& path, Plugin& plugin, FilterSet& filters) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        fprintf(stderr, "Cannot load library: %s, error %s.\n", path.c_str(), dlerror());
        return false;
    }
    plugin.handle = handle;
    plugin.path = path;
    plugin.getPluginVersion = get_function<LMPGetPluginVersion>(handle, "get_plugin_version");
    plugin.loadPlugin = get_function<LMPLoadPlugin>(handle, "load_plugin");
    plugin.unloadPlugin = get_function<LMPUnloadPlugin>(handle, "unload_plugin");
    plugin.usePlugin = get_function<LMPUsePlugin>(handle, "use_plugin");
    LMPFilterPlugin filter = get_function<LMPFilterPlugin>(handle, "filter_plugin");
    if (!plugin.getPluginVersion || !plugin.loadPlugin || !plugin.unloadPlugin || !plugin.usePlugin)
        return refuse(plugin);
    unsigned int version = plugin.getPluginVersion();
    if (version != LMP_PLUGIN_VERSION) {
        fprintf(stderr, "Plugin version not match: %s, expected %u got %u.\n", path.c_str(), LMP_PLUGIN_VERSION,
                version);
        return refuse(plugin);
    }
    if (filter && !filters.insert(filter()).second) return refuse(plugin);
    plugin.loadPlugin(&api);
    return true;
}

// Only regular files whose names end in ".so" are handed to the loader, so
// that neither a folder nor a device nor a stray file of another kind is
// ever opened; an empty answer is such a file, else why it is not.
std::string shared_object_refusal(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return strerror(errno);
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (path.size() < 4 || path.compare(path.size() - 3, 3, ".so") != 0) return "not a shared object file";
    return "";
}

// Loads the file of "plugins/x64" unless this opening loaded it already;
// answers whether it was accepted. A file named in the list that cannot be
// a plugin is told as a library that cannot load; one met in the folder is
// passed over.
bool load_file(const std::string& name, bool named, LoadedFiles& loaded, FilterSet& filters) {
    std::string path = std::string(PLUGIN_FOLDER) + "/" + name;
    std::string refusal = shared_object_refusal(path);
    if (!refusal.empty()) {
        if (named) fprintf(stderr, "Cannot load library: %s, error %s.\n", path.c_str(), refusal.c_str());
        return false;
    }
    char resolved[PATH_MAX];
    std::string identity = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    if (loaded.count(identity)) return false;
    Plugin plugin;
    if (!load_shared_object(path, plugin, filters)) return false;
    loaded.insert(identity);
    plugins->push_back(plugin);
    return true;
}

int load_list(const char* pluginList, LoadedFiles& loaded, FilterSet& filters) {
    int count = 0;
    std::string list = pluginList ? pluginList : "";
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t end = list.find(';', begin);
        if (end == std::string::npos) end = list.size();
        if (end > begin && load_file(list.substr(begin, end - begin), true, loaded, filters)) ++count;
        begin = end + 1;
    }
    return count;
}

int load_folder(LoadedFiles& loaded, FilterSet& filters) {
    DIR* folder = opendir(PLUGIN_FOLDER);
    if (!folder) {
        perror("");
        return 0;
    }
    int count = 0;
    while (dirent* entry = readdir(folder)) {
        // Hidden files are never plugins.
        if (entry->d_name[0] == '.') continue;
        if (load_file(entry->d_name, false, loaded, filters)) ++count;
    }
    closedir(folder);
    return count;
}

// The list of the path texts of the plugins, in load order; made, filled
// and only then pushed, which gives it its holder.
int script_loaded_plugins(lm_interpreter_t* s, void** l) {
    if (int result = lm_attempt_func_begin(s, l)) return result;
    if (int result = lm_attempt_func_end(s, l)) return result;
    lm_value_t list = lmp_nil();
    list.type = LM_TYPE_LIST;
    if (int result = lm_init_coll(s, l, &list)) return result;
    int result = LM_FUNC_OK;
    int index = 0;
    if (plugins) {
        for (const Plugin& plugin : *plugins) {
            lm_value_t key, element;
            lmp_make_value(s, l, key, index++);
            lmp_make_value(s, l, element, plugin.path);
            result = lm_set_coll(s, l, list, key, element);
            if (result != LM_FUNC_OK) break;
        }
    }
    int pushed = lm_push_value(s, l, list);
    return result != LM_FUNC_OK ? result : pushed;
}

}  // namespace

int plugin_open(const LMPAPI& fed, PluginOpenInternal openInternal, bool loadSharedObjects, const char* pluginList,
                LMPAPI** out) {
    if (plugins) return 0;
    memset(&itnlApi, 0, sizeof itnlApi);
    api = fed;
    plugin_fill_fixed_slots(api);
    api.internal = &itnlApi;
    api.driverManager = DriverManager::instance();
    if (out) *out = &api;
    plugins = new std::list<Plugin>();
    if (openInternal) openInternal(register_builtin);
    int count = 0;
    for (Plugin& plugin : *plugins) {
        ++count;
        if (plugin.loadPlugin) plugin.loadPlugin(&api);
    }
    if (!loadSharedObjects) return count;
    LoadedFiles loaded;
    FilterSet filters;
    count += load_list(pluginList, loaded, filters);
    return count + load_folder(loaded, filters);
}

int plugin_close() {
    if (!plugins) return 0;
    int count = 0;
    for (Plugin& plugin : *plugins) {
        if (plugin.unloadPlugin) plugin.unloadPlugin();
        if (plugin.handle) dlclose(plugin.handle);
        ++count;
    }
    delete plugins;
    plugins = nullptr;
    return count;
}

void use_lib_plugin(LMPInterpreter* p, bool) {
    if (plugins)
        for (const Plugin& plugin : *plugins)
            if (plugin.usePlugin) plugin.usePlugin(p, true);
    lm_register_func(lmp_get_interpreter(p), "LOADED_PLUGINS", script_loaded_plugins);
}

#define PLUGIN_SLOT_PARAMETER(name) , decltype(LMPAPI::name) name
#define PLUGIN_SLOT_FILL(name) api.name = name;
void plugin_make_api(LMPAPI& api LMPAPI_SLOTS(PLUGIN_SLOT_PARAMETER)) { LMPAPI_SLOTS(PLUGIN_SLOT_FILL) }
#undef PLUGIN_SLOT_FILL
#undef PLUGIN_SLOT_PARAMETER
