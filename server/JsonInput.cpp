/*
 * Turns a request body into a jsoncpp object, reads checked members out of it and writes answers
 * back as text. parseRequestBody comes first; the read helpers then take the object it returned,
 * most of them going through member, and throw BadRequest with status 400 on a wrong type, size or
 * range. Reader and writer are thread_local, so request threads share no parser state. References
 * handed back by member, readObject and readArray point into the caller's value, which must
 * outlive them.
 */
#include "server/JsonInput.h"

#include <memory>
#include <sstream>

namespace brimzo_server {

namespace {

constexpr int kParseDepthLimit = 16;
const char kBodyPrefix[] = "data=";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

Json::Value parseRequestBody(const std::string& body) {
  if (!startsWith(body, kBodyPrefix)) throw BadRequest(400, "body does not start with data=");
  // One reader per request thread: building one is dearer than a small parse.
  thread_local std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kParseDepthLimit;
    // Without this a repeated key would quietly keep its last value.
    builder["rejectDupKeys"] = true;
    // Text after the closing brace fails the parse instead of being ignored.
    builder["failIfExtra"] = true;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  // sizeof counts the terminating NUL, so the 6-byte array gives an offset of 5, the first byte
  // after "data=".
  const char* begin = body.data() + sizeof(kBodyPrefix) - 1;
  const char* end = body.data() + body.size();
  Json::Value root;
  std::string errors;
  bool ok = false;
  // Nesting beyond stackLimit makes jsoncpp throw rather than return false; both cases end in the
  // same 400 below.
  try {
    ok = reader->parse(begin, end, &root, &errors);
  } catch (const std::exception& e) {
    errors = e.what();
  }
  if (!ok) throw BadRequest(400, "body is not valid JSON");
  if (!root.isObject()) throw BadRequest(400, "body is not a JSON object");
  return root;
}

const Json::Value& member(const Json::Value& object, const char* key) {
  // The type is checked first because find fails on a value that is not an object. It returns null
  // for an absent key and adds nothing; a JSON null counts as missing too.
  const Json::Value* v = object.isObject() ? object.find(key, key + std::char_traits<char>::length(key)) : nullptr;
  if (!v || v->isNull()) throw BadRequest(400, std::string("missing member ") + key);
  return *v;
}

std::string readText(const Json::Value& object, const char* key, size_t maxLength) {
  const Json::Value& v = member(object, key);
  if (!v.isString()) throw BadRequest(400, std::string("member ") + key + " is not a string");
  std::string s = v.asString();
  // The limit counts bytes, so a UTF-8 name may reach it with fewer characters.
  if (s.size() > maxLength) throw BadRequest(400, std::string("member ") + key + " is too long");
  return s;
}

int64_t readInt(const Json::Value& object, const char* key, int64_t min, int64_t max) {
  const Json::Value& v = member(object, key);
  // isInt64 also accepts a real without a fraction, so 3.0 reads as 3 while 3.5 is refused.
  if (!v.isInt64()) throw BadRequest(400, std::string("member ") + key + " is not an integer");
  int64_t n = v.asInt64();
  if (n < min || n > max) throw BadRequest(400, std::string("member ") + key + " is out of range");
  return n;
}

const Json::Value& readObject(const Json::Value& object, const char* key) {
  const Json::Value& v = member(object, key);
  if (!v.isObject()) throw BadRequest(400, std::string("member ") + key + " is not an object");
  return v;
}

const Json::Value& readArray(const Json::Value& object, const char* key, Json::ArrayIndex maxSize) {
  const Json::Value& v = member(object, key);
  if (!v.isArray()) throw BadRequest(400, std::string("member ") + key + " is not an array");
  if (v.size() > maxSize) throw BadRequest(400, std::string("member ") + key + " has too many elements");
  return v;
}

namespace {

const Json::Value* optionalMember(const Json::Value& object, const char* key) {
  return object.isObject() ? object.find(key, key + std::char_traits<char>::length(key)) : nullptr;
}

}  // namespace

int64_t readOptionalInt(const Json::Value& object, const char* key, int64_t fallback, int64_t min, int64_t max) {
  const Json::Value* v = optionalMember(object, key);
  // Only an absent or null member gives the fallback, which is not checked against min and max. A
  // present member of the wrong type still throws.
  if (!v || v->isNull()) return fallback;
  return readInt(object, key, min, max);
}

std::string readOptionalText(const Json::Value& object, const char* key, size_t maxLength) {
  const Json::Value* v = optionalMember(object, key);
  if (!v || v->isNull()) return std::string();
  return readText(object, key, maxLength);
}

std::string readUsrId(const Json::Value& request) {
  std::string id = readText(readObject(request, "usr"), "id", kMaxIdLength);
  if (id.empty()) throw BadRequest(400, "usr.id is empty");
  return id;
}

std::string writeAnswer(const Json::Value& answer) {
  thread_local std::unique_ptr<Json::StreamWriter> writer = [] {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
  }();
  std::ostringstream out;
  writer->write(answer, &out);
  return out.str();
}

}  // namespace brimzo_server
