#pragma once
// The one bridge between JSON text, rapidjson's DOM and script values:
// objects become dictionaries, arrays lists, true and false the stacked
// JSON_BOOL values. Everything here runs on the thread of the interpreter
// the object belongs to.
#include <rapidjson/document.h>

#include <string>

#include "json_bool.h"
#include "lm_api.h"

// 'JSON', first letter in the high byte.
constexpr long JSON_TYPE_CODE = 0x4A534F4E;

// Nesting deeper than this is refused in both directions, so neither a
// hostile document nor a list that holds itself can exhaust the stack.
constexpr unsigned int JSON_MAX_DEPTH = 512;

class Json {
public:
    // Replaces the root by the conversion of text; false, with a line on
    // standard error and nothing changed, when the text is not JSON.
    virtual bool parse(const std::string& text) = 0;
    // The root as compact JSON text; false, text untouched, when the root
    // has no JSON form.
    virtual bool serialize(std::string& text) = 0;
    // One DOM value into a script value with one holder; objects and arrays
    // are moved out of value. Strings point into this object's own texts.
    virtual bool parse(rapidjson::Value& value, lm_value_t& out) const = 0;
    // One script value into a DOM value allocated from allocator; false for
    // a value without JSON form (out untouched).
    virtual bool serialize(const lm_value_t& value, rapidjson::Value& out,
                           rapidjson::MemoryPoolAllocator<>& allocator) const = 0;
    virtual ~Json() {}

    // The root value, held once by the object when it is counted.
    virtual const lm_value_t& root() const = 0;
    // Takes over one holder of value as the new root, releasing the old.
    virtual void root(const lm_value_t& value) = 0;
};

// A new object bound to s with a nil root; null when memory is exhausted.
Json* json_create(lm_interpreter_t* s);
void json_destroy(Json* json);

// Wraps json as a script value of type JSON, which then owns it; nil for a
// null interpreter or object.
lm_value_t json_to_value(lm_interpreter_t* s, void** l, Json* json);
// The object behind a JSON value; null for any other value.
Json* json_from_value(lm_interpreter_t* s, void** l, lm_value_t* value);

// False when result holds no error; otherwise prints "JSON parse error: ..."
// to standard error (with name first when given) and answers true.
bool json_process_parsing_result(const rapidjson::ParseResult& result, const rapidjson::Document& doc,
                                 const char* name, const char* text);

// A document as every conversion here makes one: its pool allocates 64 KiB
// chunks and its parse stack starts at 1 KiB.
struct JsonDocument {
    rapidjson::MemoryPoolAllocator<> allocator{65536};
    rapidjson::Document document{&allocator, 1024};
};

// Parses text into doc with the default flags, refusing nesting beyond
// JSON_MAX_DEPTH with the parse-error result of a handler that stopped.
rapidjson::ParseResult json_parse_document(rapidjson::Document& doc, const char* text, size_t length);
// Compact UTF-8 text of a DOM value; false (text untouched) when the writer
// refuses a value.
bool json_write(const rapidjson::Value& value, std::string& text);
