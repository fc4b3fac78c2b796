// The seam to the Android activity's Java code: "call instance method NAME with signature SIG and
// these arguments on the activity returned by the static cppCall". Backends: JNI (a device, or a
// desktop JVM in tests) and an in-process stand-in activity (desktop runner, headless tests).
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace bz {

// One argument of a Java call: int (I), long (J), boolean (Z) or String (Ljava/lang/String;).
using JavaArg = std::variant<int, long long, bool, std::string>;

struct JavaResult {
  bool reached = false;     // false when the activity or the method could not be reached
  int intValue = 0;         // the int returned by an int-returning method (0 otherwise)
  std::string stringValue;  // the String returned by a String-returning method
};

class JavaBackend {
 public:
  virtual ~JavaBackend() = default;
  // `signature` is the JNI signature, e.g. "(ILjava/lang/String;)V" or "()I".
  virtual JavaResult callMethod(const std::string& name, const std::string& signature,
                                const std::vector<JavaArg>& args) = 0;
};

// The backend every ANDROID_* wrapper goes through. With none installed, calls are not made and
// report "not reached".
void setJavaBackend(std::shared_ptr<JavaBackend> backend);
JavaBackend* javaBackend();
JavaResult callJava(const std::string& name, const std::string& signature, const std::vector<JavaArg>& args = {});

}  // namespace bz
