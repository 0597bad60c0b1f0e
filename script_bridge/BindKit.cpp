// The static-class form of Kit::Bind: its descriptor made from the script name.
#include "script_bridge/BindKit.h"

namespace Korvalith::Kit {

void RegisterStaticClass(lua_State* L, const Class& c) {
  std::string_view full = c.scriptName;
  // Cuts at the last dot: "OvyraEngine.UI.Time" gives "OvyraEngine.UI" and "Time"; without a dot
  // the namespace is empty.
  size_t dot = full.rfind('.');
  std::string ns = dot == std::string_view::npos ? std::string() : std::string(full.substr(0, dot));
  std::string name(dot == std::string_view::npos ? full : full.substr(dot + 1));
  // The dot in the prefix keeps a namespace like "OvyraEngineX" in the game's module.
  bool engine = ns == "OvyraEngine" || ns.rfind("OvyraEngine.", 0) == 0;
  const Type* type =
      StaticClassType(name.c_str(), ns.c_str(), engine ? OvyraEngine::kEngineModule : OvyraEngine::kGameModule);
  // No parent is passed here, whereas Bind passes the type's base.
  RegisterClass(L, {c.scriptName, type, nullptr, c.constructor,
                    std::span<const MemberDecl>(c.members.begin(), c.members.size())});
}

}  // namespace Korvalith::Kit
