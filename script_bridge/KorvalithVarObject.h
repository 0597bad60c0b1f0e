#pragma once
// Objects of classes without a generated binding: members are found by name through the
// type registry (public registered members only), lists and maps are indexable, and a
// method read from such an object is callable with overloads chosen by argument kinds.
#include <string>
#include <vector>

#include "script_bridge/KorvalithObject.h"

namespace Korvalith {

using OvyraEngine::MemberInfo;

// A handle on a class itself: reflection treats it as that class (static members).
class LuaClassObject final : public Object {
 public:
  explicit LuaClassObject(const Type* cls) : cls(cls) {}
  static const Type* StaticType();
  const Type* GetType() const override { return StaticType(); }
  const Type* GetClsType() const { return cls; }
  const Type* cls;
};

class KorvalithVarObject {
 public:
  static void init(lua_State* L);
  static int luaIndex(lua_State* L);
  static int luaNewIndex(lua_State* L);
  static int methodWrapper(lua_State* L);

  // Public members of that name, the class's own before its bases'; null when none.
  static const std::vector<const MemberInfo*>* GetCacheMembers(const Type* t, const std::string& name);
  static const Type* getType(Object* o);
  // Argument test and conversion of reflection calls.
  static bool matchType(lua_State* L, int p, const Type* param);
  static Ref<Object> checkVar(lua_State* L, int p, const Type* param);
};

}  // namespace Korvalith
