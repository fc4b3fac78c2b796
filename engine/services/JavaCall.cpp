#include "engine/services/JavaCall.h"

namespace bz {
namespace {
std::shared_ptr<JavaBackend>& backendSlot() {
  static std::shared_ptr<JavaBackend> backend;
  return backend;
}
}  // namespace

void setJavaBackend(std::shared_ptr<JavaBackend> backend) { backendSlot() = std::move(backend); }

JavaBackend* javaBackend() { return backendSlot().get(); }

JavaResult callJava(const std::string& name, const std::string& signature, const std::vector<JavaArg>& args) {
  // Hold a reference for the call, so a backend that replaces itself mid-call stays alive.
  std::shared_ptr<JavaBackend> backend = backendSlot();
  if (!backend) return {};
  return backend->callMethod(name, signature, args);
}

}  // namespace bz
