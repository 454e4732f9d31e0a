#pragma once
// What the asset files' readers and writers share: parsing with the
// reader's message on failure, typed member look-ups by name, and the frame
// object that carries each indexed picture.
#include <rapidjson/document.h>

#include <string>

class Image;

// False, with "JSON parse error: ..." on standard error, when text is not
// JSON (an empty text included).
bool asset_json_parse(const std::string& text, rapidjson::Document& doc);
// The member of an object, or null (also for a value that is no object).
const rapidjson::Value* asset_json_member(const rapidjson::Value& object, const char* key);
// An integer literal within 32 bits; 1.0 is no integer.
bool asset_json_int(const rapidjson::Value& object, const char* key, int* out);
// The picture of a frame object, or null when it does not load. The data
// must hold an index per pixel before any pixel is allocated, so a few
// bytes never claim a huge picture.
Image* asset_json_frame_image(const rapidjson::Value* frame);
// Adds key: the picture's frame object to object.
void asset_json_add_frame(rapidjson::Value& object, const char* key, const Image* image, rapidjson::Document& doc);
