#include "src/bridge/wrappers/AndroidCall.h"

#include "engine/base/Log.h"
#include "engine/services/JavaCall.h"

namespace {
// Friends' names and ids, the server's texts and translations all end up here. A text ends at its
// first NUL (as a record field does) and is cut, on a UTF-8 character boundary, at
// ANDROID_TEXT_MAX bytes, far below anything the Java string length could not hold.
bz::JavaArg javaText(const std::string& text) {
  size_t end = text.find('\0');
  if (end == std::string::npos) end = text.size();
  if (end > ANDROID_TEXT_MAX) {
    end = ANDROID_TEXT_MAX;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  return std::string(text, 0, end);
}

// Every wrapper is called with a literal; a missing one is a caller's fault, not a call to make.
bool named(const char* method) {
  if (method && *method) return true;
  bz::log("Java call without a method name");
  return false;
}

bz::JavaResult call(const char* method, const char* signature, const std::vector<bz::JavaArg>& args = {}) {
  if (!named(method)) return {};
  return bz::callJava(method, signature, args);
}
}  // namespace

void ANDROID_CallFunc(const char* method) { call(method, "()V"); }

void ANDROID_CallFuncWithParamInt(const char* method, int value) { call(method, "(I)V", {value}); }

void ANDROID_CallFuncWithParamString(const char* method, const std::string& text) {
  call(method, "(Ljava/lang/String;)V", {javaText(text)});
}

void ANDROID_CallFuncWithParamString2(const char* method, const std::string& a, const std::string& b) {
  call(method, "(Ljava/lang/String;Ljava/lang/String;)V", {javaText(a), javaText(b)});
}

void ANDROID_CallFuncWithParams(const char* method, int a, int b) { call(method, "(II)V", {a, b}); }

void ANDROID_CallFuncWithParams(const char* method, int kind, const std::string& a, const std::string& b) {
  call(method, "(ILjava/lang/String;Ljava/lang/String;)V", {kind, javaText(a), javaText(b)});
}

int ANDROID_GetIntFlag(const char* method) {
  bz::JavaResult r = call(method, "()I");
  return r.reached ? r.intValue : 0;
}

int ANDROID_FacebookIsLogin() { return ANDROID_GetIntFlag("isFacebookLogin"); }
