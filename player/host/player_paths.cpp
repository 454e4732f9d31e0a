#include "player_paths.h"

#include <rapidjson/document.h>

#include <mutex>

#include "disk.h"
#include "encoding.h"
#include "file_info.h"
#include "json.h"
#include "path.h"
#include "platform.h"

namespace {

std::mutex player_persist_lock;
std::string persist_file_path_cache;

constexpr std::size_t PERSIST_PATH_CAPACITY = 4095;

// The string under key in a document whose root is an object; nothing for
// any other root or member.
bool string_member(const rapidjson::Document& document, const char* key, std::string& value) {
    if (!document.IsObject()) return false;
    auto member = document.FindMember(key);
    if (member == document.MemberEnd() || !member->value.IsString()) return false;
    value.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

std::string configured(const char* key, const char* fallback) {
    std::string value;
    return file_get_config(key, value) ? value : fallback;
}

// The title of the disk in that folder, read as the player reads the disk
// it runs; "NO DISK" when there is none. A missing folder is not made here:
// the first frame makes it, and runs nothing on a disk made empty.
std::string disk_title(const std::string& disk_folder) {
    if (!Path::existsDirectory(disk_folder.c_str())) return "NO DISK";
    Disk* disk = disk_create("PLAYER", disk_folder.c_str());
    if (!disk) return "NO DISK";
    std::string title = disk->load(nullptr)->title();
    disk_destroy(disk);
    return title;
}

void ensure_folder(const std::string& path) {
    DirectoryInfo* folder = directory_info_create(path.c_str());
    if (!folder) return;
    if (!folder->exists()) folder->create();
    directory_info_destroy(folder);
}

// The window system takes titles as UTF-8: a disk title that is not keeps
// its well-formed characters, each stray byte shown as U+FFFD.
std::string well_formed_utf8(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char* p = text.c_str() + i;
        int length = encoding_expect_utf8_char(p);
        if (length > 0 && i + length <= text.size() && encoding_decode_utf8_char(p) >= 0) {
            out.append(p, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string player_disk_folder() {
    std::string program_folder = configured("player_program_dir", "disk");
    std::string here = Encoding::fromOs(platform_get_current_directory().c_str());
    return Path::combine(here.c_str(), program_folder.c_str());
}

std::string player_persist_file_path_of(const char* disk) {
    std::string disk_folder = disk;
    std::string persist_folder = configured("player_persist_dir", "VOREZED");
    std::string base = Path::combine(Path::documentPath().c_str(), persist_folder.c_str());
    std::string folder = Path::combine(base.c_str(), disk_folder_name(disk_title(disk_folder)).c_str());
    ensure_folder(base);
    ensure_folder(folder);
    std::string file = Path::combine(folder.c_str(), "persistence_player.json");
    if (file.size() > PERSIST_PATH_CAPACITY) file.resize(PERSIST_PATH_CAPACITY);
    return file;
}

FilePather player_file_pather(const char* root) {
    return [root = std::string(root ? root : "")](const char* file) -> std::string {
        if (!file || !*file) return root;
        std::string os_form = Encoding::toOs(file);
        if (platform_absolute_of(os_form).size() == os_form.size()) return file;
        return Path::combine(root.c_str(), file);
    };
}

void player_set_persist_file_path(const std::string& path) {
    std::lock_guard<std::mutex> hold(player_persist_lock);
    persist_file_path_cache = path;
}

std::string orvane_persist_file_path() {
    std::lock_guard<std::mutex> hold(player_persist_lock);
    if (persist_file_path_cache.empty()) persist_file_path_cache = player_persist_file_path_of(player_disk_folder().c_str());
    return persist_file_path_cache;
}

std::string orvane_window_title() {
    std::lock_guard<std::mutex> hold(player_persist_lock);
    return well_formed_utf8(disk_title(player_disk_folder())) + " - ORVANE  v1.5.4";
}

// "config.json" is read whole on every call, so an edit shows at the next
// query; only a malformed file prints anything.
bool player_read_config(const std::string& key, std::string& value) {
    value.clear();
    File* file = file_create();
    if (!file) return false;
    std::string text;
    if (file->open("config.json", "rb", nullptr) && file->length() > 0) {
        text.resize(static_cast<std::size_t>(file->length()));
        text.resize(file->read(text.data(), text.size()));
    }
    file_destroy(file);
    if (text.empty()) return false;
    JsonDocument config;
    config.document.Parse(text.c_str());
    if (json_process_parsing_result(config.document, config.document, nullptr, text.c_str())) return false;
    return string_member(config.document, key.c_str(), value);
}
