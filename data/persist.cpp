/*
 * Keeps named values in a JSON file between runs. load reads the file into a document and notes
 * its member names, touch marks the names in use, and the getters and setters work on that
 * document. save does not write the document back as it stands: it builds a second one, filled by
 * a serializer that by default reads the program's current global variables, and swaps it in for
 * the old file. load must come first, since it sets the path that save writes to, and it clears
 * the mark of each name it finds in the file.
 */
#include "persist.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "file.h"
#include "lmp_types.h"

namespace {

// Names are looked up in the document whenever they are read, never kept
// as pointers into it: a setter moves members, and a kept pointer would
// then read another member or freed memory.
struct PersistData {
    // False for a name only found in the file; a save with touchedOnly skips it until touch sets
    // this.
    bool touched = false;
};

// The whole file through a File object; false when it does not open.
bool read_file(const std::string& path, std::string& text) {
    File* file = file_create();
    if (!file) return false;
    bool opened = file->open(path.c_str(), "rb", nullptr);
    if (opened) {
        // A negative length counts as an empty file, and the second resize cuts the text to the
        // count that read answers.
        text.resize((size_t)std::max(file->length(), 0L));
        text.resize(file->read(text.data(), text.size()));
        file->close();
    }
    file_destroy(file);
    return opened;
}

// The folder to sync after a rename: a/b.json gives a, b.json gives "." and /b.json gives "/".
std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// write may take only part of the text, so the loop goes on from the byte after the last one
// taken.
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) return false;
        done += (size_t)wrote;
    }
    return true;
}

// A temporary file beside the target, synced, then renamed over it: a crash
// at any point leaves the old file or the new one, whole.
bool write_atomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    // mkstemp fills in the X's within the string itself, so rename and unlink below use the real
    // name. Lying in the target's folder, the file can be renamed without crossing file systems.
    int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool written = write_all(fd, text) && fsync(fd) == 0;
    // close stands first in the test so that the descriptor is released even when the write
    // failed.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. The new file is already in
    // place, so a failure here does not change the answer.
    int folder = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

// Moves value into doc and leaves it null, so its contents must come from doc's allocator. The
// name must not point into doc, because the key is copied only after the erase has shifted
// members. A root that is no object is replaced by an empty one.
void replace_member(rapidjson::Document& doc, const char* name, rapidjson::Value& value) {
    if (!doc.IsObject()) doc.SetObject();
    doc.EraseMember(name);
    rapidjson::Value key(name, doc.GetAllocator());
    doc.AddMember(key, value, doc.GetAllocator());
}

class PersistImpl : public Persist {
public:
    explicit PersistImpl(bool usePather) : usePather_(usePather) {}

    bool load(LMPInterpreter* p, const char* path) override;
    bool save(LMPInterpreter* p, bool touchedOnly) override;
    bool save(LMPInterpreter* p, PersistSerializer serializer, void* userdata, bool touchedOnly) override;
    void touch(const char* name) override { names_[name].touched = true; }
    // Only the names go; the document stays. A value is found again once its name is touched, and
    // a save without touchedOnly still copies it.
    void clear() override { names_.clear(); }

    bool get(const char* name, lm_value_t& out, Json* json) override;
    bool get(const char* name, bool& out, bool defaultValue) override;
    bool get(const char* name, int& out, int defaultValue) override;
    bool get(const char* name, unsigned long& out, unsigned long defaultValue) override;
    bool get(const char* name, float& out, float defaultValue) override;
    bool get(const char* name, double& out, double defaultValue) override;
    bool get(const char* name, std::string& out, const char* defaultValue) override;
    bool get(const char* name, rapidjson::Value& out, rapidjson::Value&& defaultValue) override;

    bool set(const char* name, bool value) override { return setValue(name, rapidjson::Value(value)); }
    bool set(const char* name, int value) override { return setValue(name, rapidjson::Value(value)); }
    bool set(const char* name, unsigned long value) override {
        return setValue(name, rapidjson::Value((uint64_t)value));
    }
    bool set(const char* name, float value) override { return setValue(name, rapidjson::Value((double)value)); }
    bool set(const char* name, double value) override { return setValue(name, rapidjson::Value(value)); }
    bool set(const char* name, const char* value) override {
        // The text is copied into the document's memory, so the caller's string need not outlive
        // the call.
        return setValue(name, rapidjson::Value(value, doc_.allocator));
    }
    bool set(const char* name, rapidjson::Value& value) override {
        return setValue(name, rapidjson::Value(value, doc_.allocator));
    }

    void foreach(std::function<void(const char*, rapidjson::Value*)> visitor) override;

private:
    rapidjson::Value* stored(const char* name);
    bool setValue(const char* name, rapidjson::Value&& value);

    bool usePather_;
    // Set by load, after any path mapping, even when no file is there yet.
    std::string path_;
    std::map<std::string, PersistData> names_;
    // Values as loaded or set; save reads them but leaves them unchanged.
    JsonDocument doc_;
    // The file held text that was not JSON: it is kept aside, not lost, when
    // the store is first written.
    bool corrupt_ = false;
};

// The later of two members of the same name wins, as it did when loading.
rapidjson::Value* PersistImpl::stored(const char* name) {
    // The name must be in names_ as well as in the document, so a value set under a new name is
    // found only after a touch. The pointer answered holds only until the next setter or load.
    if (names_.find(name) == names_.end() || !doc_.document.IsObject()) return nullptr;
    rapidjson::Value* found = nullptr;
    for (auto& member : doc_.document.GetObject())
        if (strcmp(member.name.GetString(), name) == 0) found = &member.value;
    return found;
}

bool PersistImpl::setValue(const char* name, rapidjson::Value&& value) {
    replace_member(doc_.document, name, value);
    return true;
}

bool PersistImpl::load(LMPInterpreter* p, const char* path) {
    // Without an interpreter the path is used as given, which is how the PERSIST statement loads.
    auto* pather = usePather_ && p ? static_cast<std::function<std::string(const char*)>*>(lmp_get_file_pather(p))
                                   : nullptr;
    path_ = pather && *pather ? (*pather)(path) : std::string(path);
    std::string text;
    // A file that does not open is no failure: a first run starts with nothing stored.
    if (!read_file(path_, text)) return true;
    rapidjson::ParseResult result = json_parse_document(doc_.document, text.c_str(), text.size());
    if (json_process_parsing_result(result, doc_.document, nullptr, text.c_str())) {
        corrupt_ = true;
        return false;
    }
    corrupt_ = false;
    // Valid JSON with another root, such as an array, loads without adding names, so it supplies
    // no values.
    if (doc_.document.IsObject())
        for (auto& member : doc_.document.GetObject()) names_[member.name.GetString()].touched = false;
    return true;
}

// With {"a":1,"b":2} loaded, only a touched and its global now 5, touchedOnly writes {"a":5} and b
// drops out. Without it both members are copied first, then each serialized name replaces its
// copy; one the serializer does not write keeps the stored value.
bool PersistImpl::save(LMPInterpreter* p, PersistSerializer serializer, void* userdata, bool touchedOnly) {
    lm_interpreter_t* s = lmp_get_interpreter(p);
    JsonDocument output;
    output.document.SetObject();
    if (!touchedOnly && doc_.document.IsObject())
        for (auto& member : doc_.document.GetObject()) {
            rapidjson::Value copy(member.value, output.allocator);
            // Going through replace_member leaves one member per name: of two with the same name,
            // the later stands.
            replace_member(output.document, member.name.GetString(), copy);
        }
    Json* json = json_create(s);
    // The serializer's answer is not used, and json may be null here, so a serializer has to check
    // it.
    for (auto& [name, data] : names_)
        if (!touchedOnly || data.touched) serializer(s, json, output.document, name.c_str(), userdata);
    if (json) json_destroy(json);
    std::string text;
    if (path_.empty() || !json_write(output.document, text)) return false;
    if (corrupt_) {
        std::string aside = path_ + ".corrupt";
        // If the unreadable file cannot be moved aside, nothing is written over it. Clearing the
        // flag afterwards keeps the next save from moving the good file away.
        if (rename(path_.c_str(), aside.c_str()) != 0) return false;
        corrupt_ = false;
    }
    return write_atomically(path_, text);
}

// The value of the program's global variable of that name, so a routine's
// local of the same name running at a pause never takes its place.
bool default_serializer(lm_interpreter_t* s, Json* json, rapidjson::Document& output, const char* name, void*) {
    lm_value_t value = lmp_nil();
    if (!json || lm_get_global_value_by_name(s, name, &value) != LM_FUNC_OK) return false;
    // Built with the output's allocator because replace_member moves it in. Each failure returns
    // before that, leaving the output as it was.
    rapidjson::Value converted;
    if (!json->serialize(value, converted, output.GetAllocator())) return false;
    replace_member(output, name, converted);
    return true;
}

bool PersistImpl::save(LMPInterpreter* p, bool touchedOnly) { return save(p, default_serializer, nullptr, touchedOnly); }

bool PersistImpl::get(const char* name, lm_value_t& out, Json* json) {
    out = lmp_nil();
    // The integer 0 is set before the lookup because PERSIST ignores this method's answer and
    // gives the variable whatever out holds.
    lmp_make_value(nullptr, nullptr, out, 0);
    rapidjson::Value* value = stored(name);
    if (!value || !json) return false;
    return json->parse(*value, out);
}

// As in the getters below, out has its default before the lookup and the stored type must match
// without conversion: a stored 1 is no bool.
bool PersistImpl::get(const char* name, bool& out, bool defaultValue) {
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    if (!value || !value->IsBool()) return false;
    out = value->GetBool();
    return true;
}

bool PersistImpl::get(const char* name, int& out, int defaultValue) {
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    // A whole number outside the range of int, such as 3000000000, gives the default.
    if (!value || !value->IsInt()) return false;
    out = value->GetInt();
    return true;
}

bool PersistImpl::get(const char* name, unsigned long& out, unsigned long defaultValue) {
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    if (!value || !value->IsUint64()) return false;
    out = (unsigned long)value->GetUint64();
    return true;
}

bool PersistImpl::get(const char* name, float& out, float defaultValue) {
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    // Only numbers stored with a fraction or exponent pass: 3.0 is taken, while 3 gives the
    // default.
    if (!value || !value->IsDouble()) return false;
    double d = value->GetDouble();
    // Tested before the cast, as a double too large for a float has no defined result. The negated
    // form also refuses NaN, which fails every comparison.
    if (!(std::fabs(d) <= 3.4028234663852886e38)) return false;
    out = (float)d;
    return true;
}

bool PersistImpl::get(const char* name, double& out, double defaultValue) {
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    if (!value || !value->IsDouble()) return false;
    out = value->GetDouble();
    return true;
}

bool PersistImpl::get(const char* name, std::string& out, const char* defaultValue) {
    // The default must not be null, since it is assigned as a string before the lookup.
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    if (!value || !value->IsString()) return false;
    out = value->GetString();
    return true;
}

bool PersistImpl::get(const char* name, rapidjson::Value& out, rapidjson::Value&& defaultValue) {
    // Read before the assignment below, which moves the default out and leaves it null. A default
    // that is neither object nor array always yields false.
    bool wants_object = defaultValue.IsObject(), wants_array = defaultValue.IsArray();
    out = defaultValue;
    rapidjson::Value* value = stored(name);
    if (!value || !((wants_object && value->IsObject()) || (wants_array && value->IsArray()))) return false;
    // This moves the value out, so the member is then reset to an empty container of its kind and
    // a second get finds that. The contents still lie in the store's memory, so out must not
    // outlive the store.
    out = *value;
    if (wants_object)
        value->SetObject();
    else
        value->SetArray();
    return true;
}

void PersistImpl::foreach(std::function<void(const char*, rapidjson::Value*)> visitor) {
    for (auto& entry : names_) {
        std::string name = entry.first;
        // Names come in sorted order; one that was touched but has no stored value is passed with
        // a null pointer.
        visitor(name.c_str(), stored(name.c_str()));
    }
}

}  // namespace

Persist* persist_create(bool usePather) { return lmp_new<PersistImpl>(usePather); }

void persist_destroy(Persist* persist) {
    auto* impl = static_cast<PersistImpl*>(persist);
    lmp_delete(impl);
}

// Has the signature of the destroy function that the PERSIST statement leaves with the
// interpreter. The pointer must have been a Persist* when it became void*.
void persist_destroy(void* persist) { persist_destroy(static_cast<Persist*>(persist)); }
