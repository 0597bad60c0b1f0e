#pragma once
// Registration lists: each names a set of class registration functions that the script
// server runs, in list order, on its binding thread.
#include <functional>
#include <string>
#include <vector>

#include "script_bridge/LuaDLL.h"

namespace Korvalith {

using BindFunction = void (*)(lua_State* L);
using BindListGetter = std::function<std::vector<BindFunction>()>;

struct BindLists {
  // Lists are found by full name ("Korvalith.BindOvyra") in a code module.
  static void Register(const std::string& module, const std::string& fullName, BindListGetter get);
  static void Unregister(const std::string& module, const std::string& fullName);
  // Empty when there is no such list.
  static std::vector<BindFunction> GetBindList(const std::string& module, const std::string& fullName);
};

}  // namespace Korvalith
