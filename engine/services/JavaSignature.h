// Reading JNI method signatures, shared by the Java-call backends (internal to engine/services).
#pragma once

#include <string>
#include <vector>

#include "engine/services/JavaCall.h"

namespace bz::java {

// The argument and return kinds a call through the seam can carry.
enum class Kind { Void, Int, Long, Bool, String, Object, Unsupported };

struct Signature {
  std::vector<Kind> args;  // Int, Long, Bool or String only
  Kind result = Kind::Void;
};

// False for malformed signatures and for argument kinds JavaArg cannot hold (float, arrays, ...).
// Any object or array result is accepted (as Object, value ignored) except String.
bool parseSignature(const std::string& text, Signature& out);

// True when `args` has exactly the kinds the signature lists, in order.
bool argsMatch(const Signature& signature, const std::vector<JavaArg>& args);

// Parses and checks in one go; logs why a call cannot be made.
bool checkCall(const std::string& name, const std::string& signature, const std::vector<JavaArg>& args, Signature& out);

}  // namespace bz::java
