// The "info.json" format: its reader (Disk::metaInfo) and its writer
// (Disk::save), and the identity readers the package shares with them.
#include <cstring>
#include <vector>

#include "disk.h"
#include "disk_json.h"
#include "encoding.h"
#include "file_info.h"
#include "file_replace.h"

bool disk_parse_json(JsonDocument& doc, const std::string& text, bool skipByteOrderMark) {
    // With the mark present, a 10-byte text is parsed as 7 bytes from offset 3. The parser and the
    // error report get the same shifted start, so a reported position fits the text that was
    // parsed. Texts shorter than 3 bytes simply compare unequal.
    std::size_t start = skipByteOrderMark && text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    rapidjson::ParseResult result = json_parse_document(doc.document, text.c_str() + start, text.size() - start);
    return !json_process_parsing_result(result, doc.document, nullptr, text.c_str() + start);
}

bool disk_json_uint32(const rapidjson::Value& value, unsigned& out) {
    // For example -1, 3.0, 4294967296 and "3" are all turned down and leave out untouched.
    if (!value.IsUint()) return false;
    out = value.GetUint();
    return true;
}

bool disk_json_uint64(const rapidjson::Value& value, unsigned long& out) {
    if (!value.IsUint64()) return false;
    out = value.GetUint64();
    return true;
}

bool disk_json_string(const rapidjson::Value& value, std::string& out) {
    if (!value.IsString()) return false;
    out.assign(value.GetString(), value.GetStringLength());
    return true;
}

namespace {

// The later of two members of one name wins, as everywhere in the file.
const rapidjson::Value* last_member(const rapidjson::Value& object, const char* key) {
    // The object must be a JSON object, as GetObject requires it. The scan goes on after a hit:
    // {"uid":"x","uid":"y"} yields the value "y". The length is compared as well because strcmp
    // stops at a NUL inside a member name.
    const rapidjson::Value* found = nullptr;
    for (const auto& member : object.GetObject())
        if (std::strcmp(member.name.GetString(), key) == 0 && member.name.GetStringLength() == std::strlen(key))
            found = &member.value;
    return found;
}

}  // namespace

// The root must be an object; callers check that first. As only the last member of a name is
// looked at, one of the wrong type leaves the output as it was even if an earlier one would have
// fitted.
void disk_read_identity(const rapidjson::Value& root, unsigned long& ugcid, xg::Guid& uid, std::string& title) {
    if (const rapidjson::Value* value = last_member(root, "ugcid")) disk_json_uint64(*value, ugcid);
    std::string text;
    if (const rapidjson::Value* value = last_member(root, "uid"); value && disk_json_string(*value, text))
        uid = xg::Guid(text);
    if (const rapidjson::Value* value = last_member(root, "title")) disk_json_string(*value, title);
}

// Reads and writes the disk's fields in one place, with namedTexts as the table that clearing,
// reading and writing share. A string field added to that table takes part in all three.
struct DiskMeta {
    // Numbers and the uid are not reset here, so a text without "lang" or "uid" leaves the disk's
    // present values in place.
    static void clearTexts(Disk& disk) {
        for (std::string* text : texts(disk)) text->clear();
        disk.title(std::string());
        disk.controls_.clear();
        disk.mainEntry_.clear();
        disk.editorEntry_.clear();
    }

    // The string fields written between "uid" and "creation", in order.
    static std::vector<std::pair<const char*, std::string*>> namedTexts(Disk& disk) {
        // The pointers lead into the disk itself, so the list must not outlive it. The order here
        // is the order of the members in the written file.
        return {{"sticker", &disk.stickerName_}, {"title", &disk.title_},     {"description", &disk.description_},
                {"author", &disk.author_},       {"version", &disk.version_}, {"genre", &disk.genre_},
                {"email", &disk.email_},         {"url", &disk.url_}};
    }

    static std::vector<std::string*> texts(Disk& disk) {
        std::vector<std::string*> all;
        for (auto& [key, text] : namedTexts(disk)) all.push_back(text);
        return all;
    }

    static void readControls(Disk& disk, const rapidjson::Value& value) {
        if (!value.IsArray()) return;
        for (const auto& element : value.GetArray()) {
            // An element that is no object, or lacks either string, is skipped and the rest still
            // count. When a control appears twice, the later action replaces the earlier one.
            if (!element.IsObject()) continue;
            const rapidjson::Value* control = last_member(element, "control");
            const rapidjson::Value* action = last_member(element, "action");
            std::string name, text;
            if (control && action && disk_json_string(*control, name) && disk_json_string(*action, text))
                disk.controls_[name] = text;
        }
    }

    static void readEntries(Disk& disk, const rapidjson::Value& value) {
        if (!value.IsObject()) return;
        // Members are applied in file order, so a later string replaces an earlier one, while a
        // value of another type changes nothing: {"main":"x","main":1} keeps "x".
        for (const auto& member : value.GetObject()) {
            std::string key(member.name.GetString(), member.name.GetStringLength());
            if (key == "main") disk_json_string(member.value, disk.mainEntry_);
            if (key == "editor") disk_json_string(member.value, disk.editorEntry_);
        }
    }

    // Applies one member of the root. Unknown keys match nothing and are dropped, so they do not
    // come back when the disk is saved.
    static void readMember(Disk& disk, const std::string& key, const rapidjson::Value& value) {
        std::string text;
        if (key == "lang") disk_json_uint32(value, disk.lang_);
        if (key == "usage") disk_json_uint32(value, disk.usage_);
        if (key == "ugcid") disk_json_uint64(value, disk.ugcid_);
        if (key == "creation") disk_json_uint64(value, disk.creation_);
        if (key == "uid" && disk_json_string(value, text)) disk.uid_ = xg::Guid(text);
        if (key == "controls") readControls(disk, value);
        if (key == "entries") readEntries(disk, value);
        // The title goes through its setter. The return keeps the loop below from storing it
        // again, since "title" is also in namedTexts.
        if (key == "title") {
            if (disk_json_string(value, text)) disk.title(text);
            return;
        }
        for (auto& [name, field] : namedTexts(disk))
            if (key == name) disk_json_string(value, *field);
    }

    // The texts are cleared before parsing, so a text that does not parse leaves the disk with
    // empty texts, no controls and no entries, and the answer is false.
    static bool read(Disk& disk, const std::string& text) {
        clearTexts(disk);
        JsonDocument doc;
        if (!disk_parse_json(doc, text, false) || !doc.document.IsObject()) return false;
        for (const auto& member : doc.document.GetObject())
            readMember(disk, std::string(member.name.GetString(), member.name.GetStringLength()), member.value);
        // Runs after all members, when "uid" has had its chance. A missing or unreadable one gets
        // a fresh identity, which lives only in memory until save writes it.
        if (!disk.uid_.isValid()) disk.uid_ = xg::Guid::make();
        return true;
    }

    static rapidjson::Value string(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
        // Passing the allocator makes the value copy the bytes, so temporaries such as uid_.str()
        // may go away. The size keeps embedded NULs.
        return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    }

    static bool write(Disk& disk, std::string& text) {
        JsonDocument doc;
        rapidjson::Document& root = doc.document;
        auto& allocator = root.GetAllocator();
        root.SetObject();
        root.AddMember("lang", disk.lang_, allocator);
        root.AddMember("usage", disk.usage_, allocator);
        // The casts choose rapidjson's 64-bit constructor whatever the width of unsigned long.
        root.AddMember("ugcid", static_cast<std::uint64_t>(disk.ugcid_), allocator);
        root.AddMember("uid", string(disk.uid_.str(), allocator), allocator);
        for (auto& [key, field] : namedTexts(disk))
            root.AddMember(rapidjson::StringRef(key), string(*field, allocator), allocator);
        root.AddMember("creation", static_cast<std::uint64_t>(disk.creation_), allocator);
        rapidjson::Value controls(rapidjson::kArrayType);
        // Each pair becomes one object in an array, the shape readControls expects. AddMember and
        // PushBack move their arguments and leave them null, so a value must be filled before it
        // is added.
        for (const auto& [control, action] : disk.controls_) {
            rapidjson::Value entry(rapidjson::kObjectType);
            entry.AddMember("control", string(control, allocator), allocator);
            entry.AddMember("action", string(action, allocator), allocator);
            controls.PushBack(entry, allocator);
        }
        root.AddMember("controls", controls, allocator);
        rapidjson::Value entries(rapidjson::kObjectType);
        entries.AddMember("main", string(disk.mainEntry_, allocator), allocator);
        entries.AddMember("editor", string(disk.editorEntry_, allocator), allocator);
        root.AddMember("entries", entries, allocator);
        return json_write(root, text);
    }
};

// A null file is read as an empty text, so the disk's texts are cleared in that case too.
bool Disk::metaInfo(FileInfo* file) { return metaInfo(file ? file->readAll() : std::string()); }

bool Disk::metaInfo(const std::string& text) { return DiskMeta::read(*this, text); }

bool Disk::save() {
    std::string text;
    // The whole text is built first; if that fails, the file on disk is not touched.
    return DiskMeta::write(*this, text) &&
           file_replace_contents(Encoding::toOs(assetPath("info.json").c_str()), text.data(), text.size());
}
