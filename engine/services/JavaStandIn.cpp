/*
 * Answers Java calls in process. A call is recorded first, then checked for reachability and
 * matching arguments, and only then answered, by an installed behaviour if there is one, otherwise
 * from the int or string table.
 */
#include "engine/services/JavaStandIn.h"

#include "engine/services/JavaSignature.h"

namespace bz {

JavaResult JavaStandIn::callMethod(const std::string& name, const std::string& signature,
                                   const std::vector<JavaArg>& args) {
  calls_.push_back(Call{name, signature, args});
  java::Signature sig;
  if (!reachable_ || !java::checkCall(name, signature, args, sig)) return {};

  auto behaviour = behaviours_.find(name);
  if (behaviour != behaviours_.end()) {
    // Copies: the behaviour may call back into the stand-in and change its tables.
    Behaviour run = behaviour->second;
    Call call = calls_.back();
    return run(call);
  }
  JavaResult result;
  // Long, object and void results, and names absent from the tables, count as reached with the
  // default values.
  result.reached = true;
  if (sig.result == java::Kind::Int || sig.result == java::Kind::Bool) {
    auto it = ints_.find(name);
    // A 'Z' method reports 0 or 1 whatever the table holds, so a stored 5 comes back as 1.
    if (it != ints_.end()) result.intValue = sig.result == java::Kind::Bool ? it->second != 0 : it->second;
  } else if (sig.result == java::Kind::String) {
    auto it = strings_.find(name);
    if (it != strings_.end()) result.stringValue = it->second;
  }
  return result;
}

void JavaStandIn::setBehaviour(const std::string& method, Behaviour behaviour) {
  if (behaviour) {
    behaviours_[method] = std::move(behaviour);
  } else {
    // Storing an empty function instead would make callMethod throw when it ran it.
    behaviours_.erase(method);
  }
}

std::vector<JavaStandIn::Call> JavaStandIn::callsTo(const std::string& method) const {
  std::vector<Call> out;
  for (const Call& c : calls_) {
    if (c.name == method) out.push_back(c);
  }
  return out;
}

}  // namespace bz
