/*
 * Compiles a Java source, loads libjvm at run time and creates a JVM through the entry point
 * looked up in it. Each stage that fails sets `error` and returns null.
 */
#include "tests/support/TestJvm.h"

#include <dlfcn.h>

#include <cstdlib>

namespace bz::test {

JavaVM* startTestJvm(const std::string& classDir, const std::string& javaFile, std::string& error) {
  const std::string javac = std::string(BRIMZO_JAVAC) + " -d '" + classDir + "' '" + javaFile + "'";
  if (std::system(javac.c_str()) != 0) {
    error = "javac failed";
    return nullptr;
  }
  void* jvm = ::dlopen(BRIMZO_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
  if (!jvm) {
    error = std::string("cannot load libjvm: ") + ::dlerror();
    return nullptr;
  }
  using CreateVm = jint (*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<CreateVm>(::dlsym(jvm, "JNI_CreateJavaVM"));
  std::string classPath = "-Djava.class.path=" + classDir;
  JavaVMOption options[2];
  // The option points into `classPath`, which must stay alive and unchanged until the create call
  // returns.
  options[0].optionString = classPath.data();
  options[1].optionString = const_cast<char*>("-Xrs");  // the JVM leaves the process's signals alone
  JavaVMInitArgs init{};
  init.version = JNI_VERSION_1_8;
  init.nOptions = 2;
  init.options = options;
  // An option the JVM does not recognise makes creation fail instead of being skipped.
  init.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  // `create` is tested first, so a missing symbol is reported rather than called.
  if (!create || create(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
    error = "JNI_CreateJavaVM failed";
    return nullptr;
  }
  return vm;
}

}  // namespace bz::test
