// Per-disk settings: text values under a section and a key, kept in
// "persistence_disk.json" beside the content folder, so they stay on this
// machine when the disk travels.
#include <cfloat>
#include <cmath>

#include "disk.h"
#include "driver.h"
#include "file_info.h"
#include "locale_guard.h"
#include "path.h"
#include "persist.h"
#include "text.h"

namespace {

LMPInterpreter* interpreter_of(Driver* driver) { return driver ? driver->interpreter() : nullptr; }

// The settings' own serializer: a name that is a setting is written as its
// text, moved to the end, so the settings follow the other members in key
// order; other members stay as the store copied them.
bool write_setting(lm_interpreter_t*, Json*, rapidjson::Document& output, const char* name, void* userdata) {
    const auto& settings = *static_cast<const std::map<std::string, std::string>*>(userdata);
    auto found = settings.find(name);
    if (found == settings.end()) return true;
    if (!output.IsObject()) output.SetObject();
    output.EraseMember(name);
    auto& allocator = output.GetAllocator();
    rapidjson::Value key(name, allocator);
    rapidjson::Value text(found->second.c_str(), static_cast<rapidjson::SizeType>(found->second.size()), allocator);
    output.AddMember(key, text, allocator);
    return true;
}

// A setting read as T: a missing one is stored with the default's text and
// answers the default; a stored text is read from the default onwards.
template <typename T, typename Read>
T typed_setting(Disk& disk, const char* section, const char* key, T defaultValue, Read read) {
    const char* text = disk.get(section, key);
    if (!text) {
        disk.set(section, key, defaultValue);
        return defaultValue;
    }
    return read(std::string(text), defaultValue);
}

}  // namespace

std::string Disk::persistPath() const {
    return Path::combine(directory_->fullPath().c_str(), "persistence_disk.json");
}

std::string Disk::settingKey(const char* section, const char* key) const {
    return std::string(section ? section : "") + "/" + (key ? key : "");
}

void Disk::loadPersist(Driver* driver) {
    if (!settingsStore_->load(interpreter_of(driver), persistPath().c_str())) return;
    settingsStore_->foreach([this](const char* name, rapidjson::Value* value) {
        if (value && value->IsString())
            settings_.emplace(name, std::string(value->GetString(), value->GetStringLength()));
    });
}

bool Disk::savePersist(Driver* driver) {
    for (const auto& [name, text] : settings_) {
        settingsStore_->set(name.c_str(), text.c_str());
        settingsStore_->touch(name.c_str());
    }
    return settingsStore_->save(interpreter_of(driver), write_setting, &settings_, false);
}

const char* Disk::get(const char* section, const char* key) {
    auto found = settings_.find(settingKey(section, key));
    return found == settings_.end() ? nullptr : found->second.c_str();
}

bool Disk::get(const char* section, const char* key, bool defaultValue) {
    return typed_setting(*this, section, key, defaultValue, [](const std::string& text, bool value) {
        Text::fromString(text, value);
        return value;
    });
}

int Disk::get(const char* section, const char* key, int defaultValue) {
    return typed_setting(*this, section, key, defaultValue, [](const std::string& text, int value) {
        // An empty text holds no number, though nothing of it is left over.
        if (!text.empty()) Text::fromString(text, value);
        return value;
    });
}

// The number at the start of the text counts, whatever follows it.
unsigned long Disk::get(const char* section, const char* key, unsigned long defaultValue) {
    return typed_setting(*this, section, key, defaultValue, [](const std::string& text, unsigned long) {
        long value = 0;
        Text::fromString(text, value);
        return static_cast<unsigned long>(value);
    });
}

float Disk::get(const char* section, const char* key, float defaultValue) {
    return typed_setting(*this, section, key, defaultValue, [](const std::string& text, float) {
        NumericFormatGuard numbers;
        double value = 0;
        Text::fromString(text, value);
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return value > 0 ? HUGE_VALF : -HUGE_VALF;
        return static_cast<float>(value);
    });
}

void Disk::set(const char* section, const char* key, bool value) {
    settings_[settingKey(section, key)] = Text::toString(value);
}

void Disk::set(const char* section, const char* key, int value) {
    settings_[settingKey(section, key)] = Text::toString(value);
}

void Disk::set(const char* section, const char* key, unsigned long value) {
    settings_[settingKey(section, key)] = Text::toString(static_cast<long>(value));
}

void Disk::set(const char* section, const char* key, float value) {
    settings_[settingKey(section, key)] = Text::toString(value, 6);
}
