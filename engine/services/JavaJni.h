// The Java-call backend over JNI: the real activity on a device, or a desktop JVM in tests.
//
// Each call finds the activity class, calls its static "cppCall" ("()Ljava/lang/Object;") for the
// activity instance, then the instance method by name and signature. Nothing is cached, so a
// recreated activity is always the one reached. Text goes to Java as UTF-16 made from our UTF-8
// (invalid bytes become U+FFFD) and comes back the same way. Local references are released before
// returning. Any failed lookup, a null activity, mismatched arguments or a Java exception report
// "not reached" (with a log line) and leave no exception pending.
#pragma once

#include <jni.h>

#include <string>

#include "engine/services/JavaCall.h"

namespace bz {

class JavaJni : public JavaBackend {
 public:
  // The build setting BRIMZO_ACTIVITY_CLASS, e.g. "com/brimzo/game/BrimzoActivity".
  static const char* defaultActivityClass();

  // `vm` is the process's JVM (handed over by JNI_OnLoad on a device). Calls must come from a
  // thread attached to it; an unattached calling thread is attached on first use.
  explicit JavaJni(JavaVM* vm, std::string activityClass = defaultActivityClass());

  // Z results come back as intValue 0 / 1; J results are not reported.
  JavaResult callMethod(const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args) override;

  const std::string& activityClass() const { return activityClass_; }

 private:
  JNIEnv* env();

  JavaVM* vm_;
  std::string activityClass_;
};

// UTF-8 <-> UTF-16 as Java strings hold it (exposed for tests).
std::u16string utf8ToUtf16(const std::string& text);
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace bz
