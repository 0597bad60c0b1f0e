#include "script_bridge/KorvalithVarObject.h"

#include "script_bridge/KorvalithState.h"

namespace Korvalith {

void KorvalithVarObject::init(lua_State* L) {
  lua_newtable(L);
  KorvalithState::pushcsfunction(L, &luaIndex);
  lua_setfield(L, -2, "__index");
  KorvalithState::pushcsfunction(L, &luaNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, &KorvalithObject::luaGC);
  lua_setfield(L, -2, "__gc");
  lua_setfield(L, LUA_REGISTRYINDEX, "SsSVarObject");
}

int KorvalithVarObject::luaIndex(lua_State* L) { return KorvalithObject::ok(L); }
int KorvalithVarObject::luaNewIndex(lua_State* L) { return KorvalithObject::ok(L); }
int KorvalithVarObject::methodWrapper(lua_State* L) { return KorvalithObject::ok(L); }
const std::vector<const OvyraEngine::MemberInfo*>* KorvalithVarObject::GetCacheMembers(const Type*, const std::string&) {
  return nullptr;
}
const Type* KorvalithVarObject::getType(Object* o) { return o->GetType(); }

}  // namespace Korvalith
