// Reading server answers without exceptions. jsoncpp throws when a value is converted to a type
// it cannot hold; these helpers look at the type first and report a mismatch instead.
//
// The conversions are jsoncpp's own (a number or boolean reads as a number, a number or boolean
// reads as text), minus the throwing cases: text where a number belongs, arrays and objects
// where a scalar belongs, numbers outside the 32-bit range. A missing member or JSON null reads
// as 0 / "" and is not a mismatch.
#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

// The member `key` of `object` when `object` is an object and the member is there and not
// null; otherwise null. This is what "the block is present" means.
const Json::Value* jsonMember(const Json::Value& object, const char* key);

// Each sets `out` and returns true, or sets `out` to 0 / "" and returns false on a mismatch
// (including `object` itself not being an object or null).
bool jsonReadInt(const Json::Value& object, const char* key, int32_t& out);
bool jsonReadDouble(const Json::Value& object, const char* key, double& out);
bool jsonReadText(const Json::Value& object, const char* key, std::string& out);

// The same conversions for a value on its own (an array element or a block that is a number).
bool jsonToInt(const Json::Value& value, int32_t& out);
bool jsonToDouble(const Json::Value& value, double& out);
bool jsonToText(const Json::Value& value, std::string& out);
