// Thin wrappers over the Java-call seam, one per Java signature. The method name comes first.
// When the activity cannot be reached nothing is called and int-returning wrappers give 0.
// A null or empty method name calls nothing. Texts end at their first NUL and are cut, on a
// character boundary, at ANDROID_TEXT_MAX bytes.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t ANDROID_TEXT_MAX = 4096;

void ANDROID_CallFunc(const char* method);
void ANDROID_CallFuncWithParamInt(const char* method, int value);
void ANDROID_CallFuncWithParamString(const char* method, const std::string& text);
void ANDROID_CallFuncWithParamString2(const char* method, const std::string& a, const std::string& b);
void ANDROID_CallFuncWithParams(const char* method, int a, int b);
void ANDROID_CallFuncWithParams(const char* method, int kind, const std::string& a, const std::string& b);
int ANDROID_GetIntFlag(const char* method);
int ANDROID_FacebookIsLogin();
