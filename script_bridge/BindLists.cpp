// The registry of registration lists, by code module and full name.
#include <map>
#include <mutex>

#include "script_bridge/KorvalithBind.h"

namespace Korvalith {

namespace {
// Both statics are built on first use, so a Register that runs during another unit's static
// initialisation finds the lock and the map ready.
std::mutex& ListsLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, BindListGetter>& Lists() {
  static std::map<std::string, BindListGetter> lists;
  return lists;
}
}  // namespace

void BindLists::Register(const std::string& module, const std::string& fullName, BindListGetter get) {
  std::lock_guard<std::mutex> g(ListsLock());
  // Filing the same module and name again replaces the earlier getter.
  Lists()[module + "/" + fullName] = std::move(get);
}

void BindLists::Unregister(const std::string& module, const std::string& fullName) {
  std::lock_guard<std::mutex> g(ListsLock());
  Lists().erase(module + "/" + fullName);
}

std::vector<BindFunction> BindLists::GetBindList(const std::string& module, const std::string& fullName) {
  BindListGetter get;
  {
    std::lock_guard<std::mutex> g(ListsLock());
    auto it = Lists().find(module + "/" + fullName);
    if (it == Lists().end() || !it->second) return {};
    // Copied out so that the getter runs unlocked: the mutex is not recursive, and a getter that
    // called back into BindLists would deadlock.
    get = it->second;
  }
  return get();
}

}  // namespace Korvalith
