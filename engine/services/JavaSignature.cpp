/*
 * Reads a JNI method signature into argument kinds and a result kind, then decides whether a given
 * argument list fits it. checkCall is the full path: parseSignature walks the text once through
 * readType, argsMatch compares the result with the arguments, and a refusal at either stage is
 * logged. The functions share no state, and the position passed by reference is what carries
 * progress through the text.
 */
#include "engine/services/JavaSignature.h"

#include "engine/base/Log.h"

namespace bz::java {
namespace {

// Reads one field type at `pos` into `kind`; false for a malformed type.
bool readType(const std::string& s, size_t& pos, Kind& kind) {
  if (pos >= s.size()) return false;
  switch (s[pos]) {
    case 'I':
      kind = Kind::Int;
      ++pos;
      return true;
    case 'J':
      kind = Kind::Long;
      ++pos;
      return true;
    case 'Z':
      kind = Kind::Bool;
      ++pos;
      return true;
    case 'B':
    case 'C':
    case 'S':
    case 'F':
    case 'D':
      kind = Kind::Unsupported;  // primitives the seam does not carry
      ++pos;
      return true;
    case 'L': {
      size_t end = s.find(';', pos);
      // A class type needs its closing ';' and at least one character of name, so "L;" is refused.
      if (end == std::string::npos || end == pos + 1) return false;
      kind = s.compare(pos, end - pos + 1, "Ljava/lang/String;") == 0 ? Kind::String : Kind::Object;
      pos = end + 1;
      return true;
    }
    case '[': {
      Kind element;
      ++pos;
      // Reading the element moves past the whole array type and checks that it is well formed, but
      // its kind is dropped. "[[I" recurses twice and "[F" passes too, both as Object.
      if (!readType(s, pos, element)) return false;
      kind = Kind::Object;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool parseSignature(const std::string& text, Signature& out) {
  // Clears what a reused `out` held. After a failure it may still hold the arguments read so far.
  out = Signature{};
  if (text.empty() || text[0] != '(') return false;
  size_t pos = 1;
  while (pos < text.size() && text[pos] != ')') {
    Kind kind;
    if (!readType(text, pos, kind)) return false;
    if (kind == Kind::Object || kind == Kind::Unsupported) return false;
    out.args.push_back(kind);
  }
  if (pos >= text.size()) return false;
  ++pos;  // ')'
  // Void is accepted only here, since readType refuses 'V' as an argument or array element.
  if (pos < text.size() && text[pos] == 'V') {
    out.result = Kind::Void;
    ++pos;
  } else if (!readType(text, pos, out.result) || out.result == Kind::Unsupported) {
    return false;
  }
  // Text left after the result makes the signature malformed, so "()VI" fails with the position at
  // 3 of 4.
  return pos == text.size();
}

bool argsMatch(const Signature& signature, const std::vector<JavaArg>& args) {
  if (signature.args.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    Kind want = signature.args[i];
    // The held type must match exactly, with no widening: an int given for a 'J' argument is
    // refused.
    bool ok = (want == Kind::Int && std::holds_alternative<int>(args[i])) ||
              (want == Kind::Long && std::holds_alternative<long long>(args[i])) ||
              (want == Kind::Bool && std::holds_alternative<bool>(args[i])) ||
              (want == Kind::String && std::holds_alternative<std::string>(args[i]));
    if (!ok) return false;
  }
  return true;
}

bool checkCall(const std::string& name, const std::string& signature, const std::vector<JavaArg>& args,
               Signature& out) {
  if (!parseSignature(signature, out)) {
    log("Java call %s: unsupported signature %s", name.c_str(), signature.c_str());
    return false;
  }
  if (!argsMatch(out, args)) {
    log("Java call %s: arguments do not match %s", name.c_str(), signature.c_str());
    return false;
  }
  return true;
}

}  // namespace bz::java
