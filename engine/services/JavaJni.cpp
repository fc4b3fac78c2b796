/*
 * Calls an instance method of the Android activity through JNI and converts arguments and results
 * between C++ and Java. A call is checked against its signature first, then the activity is
 * fetched through the static cppCall, the method looked up, the arguments packed and the call
 * made. A failure on the way clears the Java exception and returns a result with reached still
 * false. Strings cross as UTF-16, converted here in both directions, because JNI's own UTF-8
 * functions use a modified encoding that differs for zero and for characters past U+FFFF.
 */
#include "engine/services/JavaJni.h"

#include "engine/base/Log.h"
#include "engine/services/JavaSignature.h"

#ifndef BRIMZO_ACTIVITY_CLASS
// FindClass wants slashes between the package parts, not dots. A build can define its own class
// name instead.
#define BRIMZO_ACTIVITY_CLASS "com/brimzo/game/BrimzoActivity"
#endif

namespace bz {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Clears a pending Java exception; true when there was one. Failed lookups raise one too, and
// their callers log the plainer reason, so only `what` that is non-null is logged here.
bool clearException(JNIEnv* env, const char* what, const std::string& name) {
  // An exception must not stay pending, because most JNI functions may not be called until it is
  // cleared.
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  if (what) log("Java call %s: threw during %s", name.c_str(), what);
  return true;
}

}  // namespace

// Decodes by hand so that malformed input becomes U+FFFD instead of failing. E2 82 AC gives 0x2,
// then 0x82, then 0x20AC, the euro sign.
std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    uint32_t cp = 0;
    size_t len = 0;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F, len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F, len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07, len = 4;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    bool ok = i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (ok &&
        ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    if (!ok) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so decoding resumes at the next one: E2 82 41 gives two
      // replacement characters and then "A", and the valid letter is not lost.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give
      // D83D and whose lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The second unit is
      // consumed here as well.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // a lone surrogate
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

const char* JavaJni::defaultActivityClass() { return BRIMZO_ACTIVITY_CLASS; }

JavaJni::JavaJni(JavaVM* vm, std::string activityClass) : vm_(vm), activityClass_(std::move(activityClass)) {}

// Asked for on each call and not stored, because a JNIEnv is valid only on its own thread. A
// thread the JVM does not know yet is attached first.
JNIEnv* JavaJni::env() {
  if (!vm_) return nullptr;
  void* env = nullptr;
  jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  } else if (got != JNI_OK) {
    return nullptr;
  }
  return static_cast<JNIEnv*>(env);
}

JavaResult JavaJni::callMethod(const std::string& name, const std::string& signature,
                               const std::vector<JavaArg>& args) {
  JavaResult result;
  java::Signature sig;
  // Done before the JVM is touched. It also fills sig, whose result kind later selects the JNI
  // call.
  if (!java::checkCall(name, signature, args, sig)) return result;
  JNIEnv* e = env();
  if (!e) {
    log("Java call %s: no JNI environment", name.c_str());
    return result;
  }
  // Every local reference made below dies with this frame.
  if (e->PushLocalFrame(static_cast<jint>(8 + args.size())) != 0) {
    clearException(e, "PushLocalFrame", name);
    return result;
  }

  jclass cls = e->FindClass(activityClass_.c_str());
  if (!cls) {
    clearException(e, nullptr, name);
    log("Java call %s: activity class %s not found", name.c_str(), activityClass_.c_str());
    e->PopLocalFrame(nullptr);
    return result;
  }
  jmethodID cppCall = e->GetStaticMethodID(cls, "cppCall", "()Ljava/lang/Object;");
  jobject activity = nullptr;
  if (cppCall) activity = e->CallStaticObjectMethod(cls, cppCall);
  // clearException comes first in the condition so that it runs even when cppCall was not found,
  // as that lookup leaves an exception pending too.
  if (clearException(e, "cppCall", name) || !activity) {
    log("Java call %s: the activity cannot be reached", name.c_str());
    e->PopLocalFrame(nullptr);
    return result;
  }
  // The signature is part of the lookup, so it selects among overloads of the same name.
  jmethodID method = e->GetMethodID(cls, name.c_str(), signature.c_str());
  if (!method) {
    clearException(e, nullptr, name);
    log("Java call %s%s: no such method", name.c_str(), signature.c_str());
    e->PopLocalFrame(nullptr);
    return result;
  }

  std::vector<jvalue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    // jvalue is a union, so the member written must be the one the signature names for this
    // position.
    if (auto* v = std::get_if<int>(&args[i])) {
      values[i].i = *v;
    } else if (auto* l = std::get_if<long long>(&args[i])) {
      values[i].j = static_cast<jlong>(*l);
    } else if (auto* b = std::get_if<bool>(&args[i])) {
      values[i].z = *b ? JNI_TRUE : JNI_FALSE;
    } else {
      std::u16string u = utf8ToUtf16(std::get<std::string>(args[i]));
      // The length is passed explicitly, so a zero character inside the text is kept. Java copies
      // the characters, and u may go out of scope afterwards.
      values[i].l = e->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
      if (!values[i].l) {
        clearException(e, "NewString", name);
        e->PopLocalFrame(nullptr);
        return result;
      }
    }
  }

  const jvalue* argv = values.empty() ? nullptr : values.data();
  jint intValue = 0;
  jobject objectValue = nullptr;
  switch (sig.result) {
    case java::Kind::Void:
      e->CallVoidMethodA(activity, method, argv);
      break;
    case java::Kind::Int:
      intValue = e->CallIntMethodA(activity, method, argv);
      break;
    case java::Kind::Bool:
      // A boolean comes back through intValue as 1 or 0.
      intValue = e->CallBooleanMethodA(activity, method, argv) ? 1 : 0;
      break;
    case java::Kind::Long:
      // JavaResult has no field for a long, so the value is dropped and intValue stays 0.
      e->CallLongMethodA(activity, method, argv);
      break;
    case java::Kind::String:
    case java::Kind::Object:
      objectValue = e->CallObjectMethodA(activity, method, argv);
      break;
    case java::Kind::Unsupported:
      break;  // refused by checkCall
  }
  // Checked before the returned value is used, since it means nothing after an exception. A method
  // that threw is reported as not reached, although it may have done part of its work.
  if (clearException(e, "the call", name)) {
    e->PopLocalFrame(nullptr);
    return result;
  }
  result.reached = true;
  result.intValue = intValue;
  // A null String leaves stringValue empty while reached is true, so it looks the same as an empty
  // String.
  if (sig.result == java::Kind::String && objectValue) {
    auto str = static_cast<jstring>(objectValue);
    jsize len = e->GetStringLength(str);
    const jchar* chars = e->GetStringChars(str, nullptr);
    if (chars) {
      // The characters are not zero-terminated, so the length from GetStringLength bounds the
      // copy, which must be made before they are released.
      result.stringValue =
          utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len)));
      e->ReleaseStringChars(str, chars);
    }
  }
  e->PopLocalFrame(nullptr);
  return result;
}

}  // namespace bz
