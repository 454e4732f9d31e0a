#pragma once
// A small name-to-value store kept as one JSON object in one file: loaded
// once, read through typed getters, changed by setters or by a caller's
// serializer, and written back whole. The script statement PERSIST and the
// player's settings share it.
#include <functional>
#include <string>

#include "json.h"
#include "lmp_interpreter.h"

typedef std::function<bool(lm_interpreter_t*, Json*, rapidjson::Document&, const char*, void*)> PersistSerializer;

class Persist {
public:
    // Reads path (through the interpreter's file pather when the store was
    // made to use it). A missing file is an empty store (true); text that is
    // not JSON prints the parse-error line and answers false, leaving the
    // store as it was, and is moved aside before the next save writes over it.
    virtual bool load(LMPInterpreter* p, const char* path) = 0;
    // Writes the store with the default serializer, which reads each name's
    // global script variable; false when the file could not be written.
    virtual bool save(LMPInterpreter* p, bool touchedOnly) = 0;
    // With touchedOnly false the loaded members come first, then every known
    // name through serializer; with it true only the touched names. The
    // file is replaced atomically: it holds the old or the new text, never
    // a mix.
    virtual bool save(LMPInterpreter* p, PersistSerializer serializer, void* userdata, bool touchedOnly) = 0;
    virtual void touch(const char* name) = 0;
    // Forgets the names; the document is kept.
    virtual void clear() = 0;

    // Each getter stores its default first and answers false, keeping it,
    // for an unknown name or a stored value of another kind.
    virtual bool get(const char* name, lm_value_t& out, Json* json) = 0;
    virtual bool get(const char* name, bool& out, bool defaultValue) = 0;
    virtual bool get(const char* name, int& out, int defaultValue) = 0;
    virtual bool get(const char* name, unsigned long& out, unsigned long defaultValue) = 0;
    virtual bool get(const char* name, float& out, float defaultValue) = 0;
    virtual bool get(const char* name, double& out, double defaultValue) = 0;
    virtual bool get(const char* name, std::string& out, const char* defaultValue) = 0;
    virtual bool get(const char* name, rapidjson::Value& out, rapidjson::Value&& defaultValue) = 0;

    // Each setter replaces the member of that name at the end of the
    // document; the names known to the store stay as they are.
    virtual bool set(const char* name, bool value) = 0;
    virtual bool set(const char* name, int value) = 0;
    virtual bool set(const char* name, unsigned long value) = 0;
    virtual bool set(const char* name, float value) = 0;
    virtual bool set(const char* name, double value) = 0;
    virtual bool set(const char* name, const char* value) = 0;
    virtual bool set(const char* name, rapidjson::Value& value) = 0;

    // Every known name in byte order, with its stored value (null for a
    // name touched but not stored).
    virtual void foreach(std::function<void(const char*, rapidjson::Value*)> visitor) = 0;
    virtual ~Persist() {}
};

Persist* persist_create(bool usePather);
void persist_destroy(Persist* persist);
// The same, in the form kept beside a store in an interpreter's persist words.
void persist_destroy(void* persist);
