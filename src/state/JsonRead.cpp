/*
 * Checks the type of a JSON value before jsoncpp converts it, so a mismatch comes back as false
 * instead of an exception. The keyed readers find the member through findMember and pass it to the
 * matching conversion. Outputs are reset before converting, so a failed read leaves no earlier
 * value behind.
 */
#include "src/state/JsonRead.h"

#include <cmath>
#include <limits>

namespace {

// Looks the member up without touching operator[], which throws on a non-object.
const Json::Value* findMember(const Json::Value& object, const char* key, bool& typeOk) {
  // typeOk describes the container, not the member: a null container counts as an object with no
  // members.
  typeOk = object.isObject() || object.isNull();
  if (!object.isObject() || !key) return nullptr;
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  return v && !v->isNull() ? v : nullptr;
}

}  // namespace

// Drops typeOk, so a missing member and a container of the wrong type look the same to the caller.
const Json::Value* jsonMember(const Json::Value& object, const char* key) {
  bool typeOk = false;
  return findMember(object, key, typeOk);
}

bool jsonToInt(const Json::Value& value, int32_t& out) {
  out = 0;
  switch (value.type()) {
    case Json::nullValue:
      return true;
    case Json::booleanValue:
      out = value.asBool() ? 1 : 0;
      return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      // isInt() also accepts a real with a whole value, such as 5.0.
      if (value.isInt()) {
        out = value.asInt();
        return true;
      }
      // A real such as 5.7 becomes 5 and -5.7 becomes -5. An integer too large for 32 bits, such
      // as 3000000000, skips this branch and fails.
      if (value.type() == Json::realValue) {
        double d = value.asDouble();
        // Truncated toward zero, as an integer conversion does; only values that fit.
        if (std::isfinite(d) && d > -2147483649.0 && d < 2147483648.0) {
          out = static_cast<int32_t>(d);
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

bool jsonToDouble(const Json::Value& value, double& out) {
  out = 0;
  switch (value.type()) {
    case Json::nullValue:
      return true;
    case Json::booleanValue:
      out = value.asBool() ? 1 : 0;
      return true;
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      out = value.asDouble();
      return true;
    default:
      return false;
  }
}

bool jsonToText(const Json::Value& value, std::string& out) {
  out.clear();
  switch (value.type()) {
    case Json::nullValue:
      return true;
    case Json::stringValue:
    case Json::booleanValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      out = value.asString();
      return true;
    default:
      return false;
  }
}

bool jsonReadInt(const Json::Value& object, const char* key, int32_t& out) {
  bool typeOk = false;
  const Json::Value* v = findMember(object, key, typeOk);
  // No member: the read succeeds with 0 if the container was an object or null, and fails
  // otherwise.
  if (!v) {
    out = 0;
    return typeOk;
  }
  return jsonToInt(*v, out);
}

bool jsonReadDouble(const Json::Value& object, const char* key, double& out) {
  bool typeOk = false;
  const Json::Value* v = findMember(object, key, typeOk);
  if (!v) {
    out = 0;
    return typeOk;
  }
  return jsonToDouble(*v, out);
}

bool jsonReadText(const Json::Value& object, const char* key, std::string& out) {
  bool typeOk = false;
  const Json::Value* v = findMember(object, key, typeOk);
  if (!v) {
    out.clear();
    return typeOk;
  }
  return jsonToText(*v, out);
}
