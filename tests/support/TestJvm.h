// A desktop JVM for the tests that call Java: the test's Java source is compiled with javac into a
// class folder, and the JVM starts with that folder as its class path. A process can hold only one
// JVM, so a suite starts it once and keeps it until the process ends.
#pragma once

#include <jni.h>

#include <string>

namespace bz::test {

// Compiles `javaFile` into `classDir` and starts a JVM on it. Returns the JVM, or nullptr with
// what went wrong in `error`.
JavaVM* startTestJvm(const std::string& classDir, const std::string& javaFile, std::string& error);

}  // namespace bz::test
