#pragma once
// What the "info.json" reader, the package's identity readers and the
// settings share: parsing a disk's JSON text and reading its members by the
// types a disk accepts.
#include <string>

#include "guid.h"
#include "json.h"

// Parses text strictly into doc; false, with the parse message printed,
// when it is not JSON. A UTF-8 byte-order mark is skipped when asked.
bool disk_parse_json(JsonDocument& doc, const std::string& text, bool skipByteOrderMark);

// Each stores the member's value and answers true only when it has the
// accepted type: integers written without fraction or exponent in range,
// strings with every byte they hold.
bool disk_json_uint32(const rapidjson::Value& value, unsigned& out);
bool disk_json_uint64(const rapidjson::Value& value, unsigned long& out);
bool disk_json_string(const rapidjson::Value& value, std::string& out);

// "ugcid", "uid" and "title" of an "info.json" root; each left as passed
// when missing or of another type. An unreadable "uid" gives no identity.
void disk_read_identity(const rapidjson::Value& root, unsigned long& ugcid, xg::Guid& uid, std::string& title);
