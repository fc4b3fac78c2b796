// Reading a request: the "data=" + JSON body and its members, each through a helper that checks
// the type and the size, so that malformed input becomes a BadRequest and never a jsoncpp throw
// deep inside a handler.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace brimzo_server {

// Input the server refuses with a 4xx answer; `status` is the HTTP status to send.
struct BadRequest : std::runtime_error {
  BadRequest(int status, const std::string& what) : std::runtime_error(what), status(status) {}
  int status;
};

// Ids and names fit the client's 64-byte fields.
constexpr size_t kMaxIdLength = 63;
constexpr size_t kMaxTextLength = 256;
// Store receipts are longer than any other member.
constexpr size_t kMaxReceiptLength = 8192;

// The body as the client writes it: "data=" followed by one JSON object.
Json::Value parseRequestBody(const std::string& body);

const Json::Value& member(const Json::Value& object, const char* key);
std::string readText(const Json::Value& object, const char* key, size_t maxLength = kMaxTextLength);
int64_t readInt(const Json::Value& object, const char* key, int64_t min = INT32_MIN, int64_t max = INT32_MAX);
const Json::Value& readObject(const Json::Value& object, const char* key);
const Json::Value& readArray(const Json::Value& object, const char* key, Json::ArrayIndex maxSize);
// Members a request may leave out.
int64_t readOptionalInt(const Json::Value& object, const char* key, int64_t fallback, int64_t min = INT32_MIN,
                        int64_t max = INT32_MAX);
std::string readOptionalText(const Json::Value& object, const char* key, size_t maxLength = kMaxTextLength);

// The player a request names: "usr"."id".
std::string readUsrId(const Json::Value& request);

std::string writeAnswer(const Json::Value& answer);

}  // namespace brimzo_server
