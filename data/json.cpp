/*
 * Converts JSON text to script values and back, with a rapidjson document as the middle step in
 * both directions. Reading parses the text through a handler that limits nesting, then walks the
 * finished document recursively and builds lists and dictionaries in the interpreter. Writing
 * walks the root the other way into a fresh document and prints that. Each conversion fills a
 * temporary before touching its target, so a refused text or value leaves the old state in place.
 * The root holds one reference, released when it is replaced, on purging or in the destructor, and
 * string values lean on texts kept in strings_.
 */
#include "json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <vector>

#include "json_impl.h"
#include "lmp_hooks.h"
#include "lmp_types.h"
#include "text.h"

namespace {

// Forwards the reader's events to the document, stopping the parse once
// arrays and objects nest deeper than the limit. The document is built
// from the events alone, so the parser's own recursion never goes deeper
// either.
struct DepthLimitedHandler {
    rapidjson::Document& doc;
    // Number of arrays and objects currently open. It starts at 0 for each parse, because
    // json_parse_document makes a new handler every time.
    unsigned depth = 0;

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) {
        return doc.RawNumber(text, length, copy);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return doc.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return doc.Key(text, length, copy); }
    // The count goes up before the test, so 512 open levels pass and the 513th returns false. The
    // document never sees that start, and the reader ends with a termination error.
    bool StartObject() { return ++depth <= JSON_MAX_DEPTH && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        --depth;
        return doc.EndObject(count);
    }
    bool StartArray() { return ++depth <= JSON_MAX_DEPTH && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --depth;
        return doc.EndArray(count);
    }
};

// The nearest float, with infinity past the largest finite one (a double
// that rounds to it still gives it); written out so no conversion leaves
// the float range.
float to_float(double d) {
    // Midway between FLT_MAX and 2^128, the next step a float would have. The tie itself rounds to
    // infinity, hence the >= below.
    constexpr double halfway_past_max = 3.4028235677973366e38;
    if (std::isnan(d)) return NAN;
    if (d >= halfway_past_max) return INFINITY;
    if (d <= -halfway_past_max) return -INFINITY;
    // Values between FLT_MAX and the midpoint round down: 3.4028235e38 gives FLT_MAX, while 1e39
    // has already returned infinity.
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return (float)d;
}

// The low 32 bits of a 64-bit two's-complement value.
int low_bits(uint64_t v) { return (int)(uint32_t)v; }

// The narrowest integer test comes first. Integers beyond 32 bits stay integers but wrap:
// 3000000000 becomes 3000000000 - 4294967296 = -1294967296. Whatever rapidjson holds as a double,
// including 1.0 and integers too big for 64 bits, becomes a real.
lm_value_t number_value(const rapidjson::Value& v) {
    lm_value_t out = lmp_nil();
    if (v.IsInt()) {
        out.type = LM_TYPE_INTEGER;
        out.value.integer = v.GetInt();
    } else if (v.IsInt64()) {
        out.type = LM_TYPE_INTEGER;
        out.value.integer = low_bits((uint64_t)v.GetInt64());
    } else if (v.IsUint64()) {
        out.type = LM_TYPE_INTEGER;
        out.value.integer = low_bits(v.GetUint64());
    } else {
        out.type = LM_TYPE_REAL;
        out.value.real = to_float(v.GetDouble());
    }
    return out;
}

// JSON member names must be strings, so a key of another type is turned into text here. The type
// is not kept: the integer key 1 is written as "1" and comes back as a string.
std::string key_text(lm_interpreter_t* s, const lm_value_t& key) {
    bool truth = false;
    switch (key.type) {
    case LM_TYPE_STRING: return key.value.string ? key.value.string : "nil";
    case LM_TYPE_INTEGER: return Text::toString(key.value.integer, 0, ' ', std::ios::fmtflags(0), false);
    case LM_TYPE_REAL: return Text::toString(key.value.real, 6, 0, ' ', std::ios::fmtflags(0));
    case LM_TYPE_NIL: return "nil";
    case LM_TYPE_LIST: return "list";
    case LM_TYPE_DICT: return "dict";
    default:
        // Other kinds of key have no text of their own; they are named by
        // their type, so the member is still written.
        if (json_bool_from_value(s, nullptr, key, &truth)) return truth ? "true" : "false";
        return lm_get_type_string(key.type);
    }
}

// Gives up one holder. Values that aren't counted, such as nil and integers, pass through
// untouched, so callers needn't test for them.
void release(lm_interpreter_t* s, const lm_value_t& v) {
    if (s && lmp_is_ref(v)) lm_unref_value(s, nullptr, v);
}

}  // namespace

JsonImpl::JsonImpl(lm_interpreter_t* s) : interpreter_(s), root_(lmp_nil()) {}

JsonImpl::~JsonImpl() {
    // The root is released only while lmp_get_interpreter_plus still answers for the interpreter.
    if (interpreter_ && lmp_get_interpreter_plus(interpreter_)) release(interpreter_, root_);
    root_ = lmp_nil();
}

void JsonImpl::onPurging(LMPInterpreter* p) {
    release(lmp_get_interpreter(p), root_);
    // Setting the root to nil keeps the destructor from releasing the same holder a second time.
    root_ = lmp_nil();
}

void JsonImpl::root(const lm_value_t& value) {
    // The old value is copied first and released last, so root_ already shows the new value while
    // the release runs. The caller's holder passes to this object and must not be released by the
    // caller too.
    lm_value_t old = root_;
    root_ = value;
    release(interpreter_, old);
}

bool JsonImpl::parse(const std::string& text) {
    JsonDocument conversion;
    rapidjson::ParseResult result = json_parse_document(conversion.document, text.c_str(), text.size());
    // A syntax error leaves here before the root or its strings have been touched.
    if (json_process_parsing_result(result, conversion.document, nullptr, text.c_str())) return false;
    // The old root may hold strings from the list, so it goes first.
    root(lmp_nil());
    strings_.clear();
    lm_value_t converted = lmp_nil();
    parse(conversion.document, converted);
    // Assigned directly: the root is already nil, so there is nothing to release, and the holder
    // parseAt took becomes the root's.
    root_ = converted;
    return true;
}

bool JsonImpl::serialize(std::string& text) {
    JsonDocument conversion;
    if (!serialize(root_, conversion.document, conversion.allocator)) return false;
    return json_write(conversion.document, text);
}

bool JsonImpl::parse(rapidjson::Value& value, lm_value_t& out) const { return parseAt(value, out); }

bool JsonImpl::parseAt(rapidjson::Value& value, lm_value_t& out) const {
    lm_interpreter_t* s = interpreter_;
    out = lmp_nil();
    if (value.IsBool()) {
        out = json_bool_to_value(s, nullptr, value.GetBool());
    } else if (value.IsNumber()) {
        out = number_value(value);
    } else if (value.IsString()) {
        // The script value is made from the copy kept in strings_, not from the document's text,
        // because the document is gone once the conversion ends. The copy must stay as long as the
        // value is in use.
        strings_.emplace_back(value.GetString());
        lmp_make_value(s, nullptr, out, strings_.back());
    } else if (value.IsObject() || value.IsArray()) {
        out.type = value.IsObject() ? LM_TYPE_DICT : LM_TYPE_LIST;
        // A collection that can't be created becomes nil, and the conversion still counts as a
        // success, so the surrounding list or dictionary goes on with its other elements.
        if (lm_init_coll(s, nullptr, &out) != LM_FUNC_OK) {
            out = lmp_nil();
            return true;
        }
        // This is the one holder the caller receives. It ends up in the enclosing collection or in
        // the root.
        lm_ref_value(s, nullptr, out);
        if (value.IsObject()) {
            for (auto& member : value.GetObject()) storeMember(out, member.name, member.value);
            value.SetObject();
        } else {
            int index = 0;
            for (auto& element : value.GetArray()) storeElement(out, index++, element);
            value.SetArray();
        }
    }
    return true;
}

// A converted element carries its holder into the collection.
void JsonImpl::storeMember(lm_value_t& coll, rapidjson::Value& name, rapidjson::Value& value) const {
    lm_value_t key = lmp_nil(), element = lmp_nil();
    parseAt(name, key);
    parseAt(value, element);
    // If the collection refuses the element, nobody else will release its holder, so that is done
    // here. The member is then left out and the loop in parseAt carries on.
    if (lm_set_coll(interpreter_, nullptr, coll, key, element) != LM_FUNC_OK) release(interpreter_, element);
}

void JsonImpl::storeElement(lm_value_t& coll, int index, rapidjson::Value& value) const {
    lm_value_t key = lmp_nil(), element = lmp_nil();
    // The position in the array is used as the key, counted from 0 by parseAt.
    lmp_make_value(interpreter_, nullptr, key, index);
    parseAt(value, element);
    if (lm_set_coll(interpreter_, nullptr, coll, key, element) != LM_FUNC_OK) release(interpreter_, element);
}

bool JsonImpl::serialize(const lm_value_t& value, rapidjson::Value& out,
                         rapidjson::MemoryPoolAllocator<>& allocator) const {
    bool too_deep = false;
    // Built in a local value so that out stays untouched on failure. The assignment below moves
    // the result, as rapidjson values do, and copies no tree.
    rapidjson::Value converted;
    if (!serializeAt(value, converted, allocator, 0, too_deep) || too_deep) return false;
    out = converted;
    return true;
}

// too_deep spreads upwards: nesting past the limit (or a collection that
// holds itself) fails the whole conversion instead of writing a null.
bool JsonImpl::serializeAt(const lm_value_t& value, rapidjson::Value& out, rapidjson::MemoryPoolAllocator<>& allocator,
                           unsigned depth, bool& too_deep) const {
    bool truth = false;
    switch (value.type) {
    case LM_TYPE_NIL: out.SetNull(); return true;
    case LM_TYPE_INTEGER: out.SetInt64(value.value.integer); return true;
    case LM_TYPE_REAL:
        // The writer refuses these halfway through its text, so they have
        // no JSON form here.
        if (!std::isfinite(value.value.real)) return false;
        out.SetDouble((double)value.value.real);
        return true;
    case LM_TYPE_STRING: {
        const char* text = value.value.string ? value.value.string : "";
        // Passing the allocator makes rapidjson copy the text, so the document doesn't depend on
        // the script string staying alive.
        out.SetString(text, (rapidjson::SizeType)strlen(text), allocator);
        return true;
    }
    case LM_TYPE_LIST:
    case LM_TYPE_DICT:
        // depth is the number of collections around this one, 0 for the root. Levels 0 to 511
        // pass, which is the same 512 the parser accepts.
        if (depth >= JSON_MAX_DEPTH) {
            too_deep = true;
            return false;
        }
        return value.type == LM_TYPE_LIST ? serializeList(value, out, allocator, depth, too_deep)
                                          : serializeDict(value, out, allocator, depth, too_deep);
    default:
        if (!json_bool_from_value(interpreter_, nullptr, value, &truth)) return false;
        out.SetBool(truth);
        return true;
    }
}

bool JsonImpl::serializeList(const lm_value_t& list, rapidjson::Value& out,
                             rapidjson::MemoryPoolAllocator<>& allocator, unsigned depth, bool& too_deep) const {
    int count = 0;
    lm_count_coll(interpreter_, nullptr, list, &count);
    out.SetArray();
    for (int i = 0; i < count && !too_deep; ++i) {
        lm_value_t key = lmp_nil(), element = lmp_nil();
        lmp_make_value(interpreter_, nullptr, key, i);
        lm_get_coll(interpreter_, nullptr, list, key, &element);
        rapidjson::Value converted;
        // A failed element becomes null and is not skipped, so later elements keep their index. If
        // too_deep was set, the loop ends and the whole list is given up.
        if (!serializeAt(element, converted, allocator, depth + 1, too_deep)) converted.SetNull();
        out.PushBack(converted, allocator);
    }
    return !too_deep;
}

bool JsonImpl::serializeDict(const lm_value_t& dict, rapidjson::Value& out,
                             rapidjson::MemoryPoolAllocator<>& allocator, unsigned depth, bool& too_deep) const {
    int count = 0;
    lm_count_coll(interpreter_, nullptr, dict, &count);
    out.SetObject();
    // An empty dictionary is done here, and a negative count never reaches the cast to size_t
    // below, where it would become a huge size.
    if (count <= 0) return true;
    std::vector<lm_value_t> keys((size_t)count, lmp_nil());
    lm_keys_of_coll(interpreter_, nullptr, dict, keys.data(), count);
    for (const lm_value_t& key : keys) {
        if (too_deep) break;
        lm_value_t element = lmp_nil();
        lm_get_coll(interpreter_, nullptr, dict, key, &element);
        std::string text = key_text(interpreter_, key);
        // The name is copied into the pool, since text is destroyed at the end of each round.
        rapidjson::Value name(text.c_str(), (rapidjson::SizeType)text.size(), allocator);
        rapidjson::Value converted;
        if (!serializeAt(element, converted, allocator, depth + 1, too_deep)) converted.SetNull();
        out.AddMember(name, converted, allocator);
    }
    return !too_deep;
}

Json* json_create(lm_interpreter_t* s) { return lmp_new<JsonImpl>(s); }

void json_destroy(Json* json) {
    // The cast is valid only for objects of type JsonImpl, such as those json_create makes;
    // lmp_delete is the counterpart of the lmp_new used there.
    auto* impl = static_cast<JsonImpl*>(json);
    lmp_delete(impl);
}

bool json_process_parsing_result(const rapidjson::ParseResult& result, const rapidjson::Document&, const char* name,
                                 const char*) {
    // True means that there was an error, the reverse of the other functions here, so callers
    // return false when this answers true.
    if (!result.IsError()) return false;
    const char* message = rapidjson::GetParseError_En(result.Code());
    if (name)
        fprintf(stderr, "JSON parse error: %s, %s (%u).", name, message, (unsigned)result.Offset());
    else
        fprintf(stderr, "JSON parse error: %s (%u).", message, (unsigned)result.Offset());
    return true;
}

rapidjson::ParseResult json_parse_document(rapidjson::Document& doc, const char* text, size_t length) {
    rapidjson::ParseResult result;
    // Populate hands the document to this function as the receiver of events and takes over the
    // built root only if it returns true. That bool can't carry the error code and offset, so they
    // go out through result.
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream memory(text, length);
        // The stream is bounded by length, so the text needs no terminating zero. The encoded
        // stream around it skips a UTF-8 byte order mark at the start.
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(memory);
        DepthLimitedHandler handler{target};
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseDefaultFlags>(input, handler);
        return !result.IsError();
    };
    doc.Populate(generate);
    return result;
}

bool json_write(const rapidjson::Value& value, std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value.Accept(writer)) return false;
    // Reached only after the writer has accepted the whole tree, so a value refused halfway leaves
    // no partial text behind.
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}
