/*
 * Calls Java methods by name, pairing each C++ argument list with the JNI signature it needs. The
 * signature text and the braced values must agree in count, order and type, so changing one means
 * changing the other.
 */
#include "src/bridge/AndroidCall.h"

#include "engine/services/JavaCall.h"

void ANDROID_CallFunc(const char* method) { bz::callJava(method, "()V"); }

void ANDROID_CallFuncWithParamInt(const char* method, int value) {
  bz::callJava(method, "(I)V", {value});
}

void ANDROID_CallFuncWithParamString(const char* method, const std::string& text) {
  bz::callJava(method, "(Ljava/lang/String;)V", {text});
}

void ANDROID_CallFuncWithParamString2(const char* method, const std::string& a, const std::string& b) {
  bz::callJava(method, "(Ljava/lang/String;Ljava/lang/String;)V", {a, b});
}

void ANDROID_CallFuncWithParams(const char* method, int a, int b) {
  bz::callJava(method, "(II)V", {a, b});
}

void ANDROID_CallFuncWithParams(const char* method, int kind, const std::string& a, const std::string& b) {
  bz::callJava(method, "(ILjava/lang/String;Ljava/lang/String;)V", {kind, a, b});
}

int ANDROID_GetIntFlag(const char* method) {
  bz::JavaResult r = bz::callJava(method, "()I");
  // A call that did not get through reads as 0, the same as a Java answer of 0.
  return r.reached ? r.intValue : 0;
}

int ANDROID_FacebookIsLogin() { return ANDROID_GetIntFlag("isFacebookLogin"); }
