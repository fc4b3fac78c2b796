// The in-process stand-in for the Android activity: answers calls like the activity would.
//
// Every call is recorded with its arguments (tests read them back). Int- and String-returning
// methods answer from a table (0 / "" when absent); a behaviour installed for a method name runs
// instead, which is how the desktop runner plugs in real work. Calls whose arguments do not match
// their signature are recorded but not made (not reached), as the real bridge could not make them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/services/JavaCall.h"

namespace bz {

class JavaStandIn : public JavaBackend {
 public:
  struct Call {
    std::string name;
    std::string signature;
    std::vector<JavaArg> args;
  };
  using Behaviour = std::function<JavaResult(const Call& call)>;

  JavaResult callMethod(const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args) override;

  void setIntAnswer(const std::string& method, int value) { ints_[method] = value; }
  void setStringAnswer(const std::string& method, const std::string& value) { strings_[method] = value; }
  // Replaces the table answer for `method`; an empty function removes the behaviour.
  void setBehaviour(const std::string& method, Behaviour behaviour);
  // While unreachable, calls are recorded but answer "not reached" (cppCall returning null).
  void setReachable(bool reachable) { reachable_ = reachable; }

  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsTo(const std::string& method) const;
  void clearCalls() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
  std::map<std::string, int> ints_;
  std::map<std::string, std::string> strings_;
  std::map<std::string, Behaviour> behaviours_;
  bool reachable_ = true;
};

}  // namespace bz
