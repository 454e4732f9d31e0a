#pragma once
// The one implementation of Json, shared by the json script library and the
// persistence documents, which both reach its interpreter and its texts.
#include <list>
#include <string>

#include "json.h"
#include "lmp_hooks.h"

class JsonImpl : public Json, public LMPPurgingHandler {
public:
    explicit JsonImpl(lm_interpreter_t* s);
    JsonImpl(const JsonImpl&) = delete;
    JsonImpl& operator=(const JsonImpl&) = delete;
    ~JsonImpl() override;

    bool parse(const std::string& text) override;
    bool serialize(std::string& text) override;
    bool parse(rapidjson::Value& value, lm_value_t& out) const override;
    bool serialize(const lm_value_t& value, rapidjson::Value& out,
                   rapidjson::MemoryPoolAllocator<>& allocator) const override;
    const lm_value_t& root() const override { return root_; }
    void root(const lm_value_t& value) override;
    // A purge drops the root; the object stays usable.
    void onPurging(LMPInterpreter* p) override;

    lm_interpreter_t* interpreter() const { return interpreter_; }

private:
    bool parseAt(rapidjson::Value& value, lm_value_t& out) const;
    void storeMember(lm_value_t& coll, rapidjson::Value& name, rapidjson::Value& value) const;
    void storeElement(lm_value_t& coll, int index, rapidjson::Value& value) const;
    bool serializeAt(const lm_value_t& value, rapidjson::Value& out, rapidjson::MemoryPoolAllocator<>& allocator,
                     unsigned depth, bool& too_deep) const;
    bool serializeList(const lm_value_t& list, rapidjson::Value& out, rapidjson::MemoryPoolAllocator<>& allocator,
                       unsigned depth, bool& too_deep) const;
    bool serializeDict(const lm_value_t& dict, rapidjson::Value& out, rapidjson::MemoryPoolAllocator<>& allocator,
                       unsigned depth, bool& too_deep) const;

    lm_interpreter_t* interpreter_;
    lm_value_t root_;
    // The texts of the string values conversions made: a string value
    // points into this list until the next parse of text clears it.
    mutable std::list<std::string> strings_;
};
