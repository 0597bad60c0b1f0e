// Random script values through "ImageUtilExport.CreateImage", through the same function on
// an "ActorShowImageUtil" object, and the image's extra-model options: nil, flags, numbers
// (huge, NaN, infinite), texts, scene objects and nested tables with the known keys or
// others, every key with any type, some with a metatable. Each call gives a script error or
// an image (through the object: no value), never a crash, and leaves the stack as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "actors/ActorMgr.h"
#include "bindings/GameBindings.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "fx/ActorShowImage.h"
#include "fx/ActorShowImageUtil.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaVar.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;

namespace {

const char* const kKeys[] = {"nModelId", "nBodyId", "nWeaponId", "nBackId", "nWingsId", "parent", "width",
                             "height", "tVect", "bShowBg", "nScale", "tShowIdInfo", "bReplaceEffectMatieral",
                             "sPoint", "sAnim", "bHideShadow", "bNoPlayAnim", "x"};

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  bool Done() const { return at >= size; }
};

struct World {
  World() {
    Debug::SetEcho(false);
    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    ActorShowImageUtil::Export(L);
    Korvalith::Kit::Bind<kActorShowImageUtil>(L);
    if (luaL_dostring(L, "U = ActorShowImageUtil()") != 0) std::abort();
    lua_settop(L, 0);
  }
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
};

void PushValue(lua_State* L, Input& in, int depth, GameObject* panel);

void PushTable(lua_State* L, Input& in, int depth, GameObject* panel) {
  lua_newtable(L);
  const int n = in.Byte() % 8;
  for (int i = 0; i < n && !in.Done(); ++i) {
    const uint8_t k = in.Byte();
    if (k & 0x80)
      lua_pushinteger(L, static_cast<int8_t>(k));
    else
      lua_pushstring(L, kKeys[k % (sizeof kKeys / sizeof kKeys[0])]);
    PushValue(L, in, depth + 1, panel);
    if (lua_isnil(L, -2) || lua_isnil(L, -1)) {
      lua_pop(L, 2);
      continue;
    }
    lua_rawset(L, -3);
  }
  if (in.Byte() % 7 == 0) {  // sometimes a metatable that raw reads must not consult
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_newtable(L);
    lua_pushstring(L, "tShowIdInfo");
    lua_newtable(L);
    lua_rawset(L, -3);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
  } else if (in.Byte() % 5 == 0) {  // sometimes a script vector
    lua_newtable(L);
    lua_pushstring(L, "__typename");
    lua_pushstring(L, "Vector3");
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
  }
}

void PushValue(lua_State* L, Input& in, int depth, GameObject* panel) {
  const uint8_t kind = in.Byte();
  switch (kind % 9) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, kind & 0x10); break;
    case 2: lua_pushnumber(L, static_cast<int8_t>(in.Byte()) * 37.0); break;
    case 3: {
      const double specials[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 65535.5, -0.0, 4294967296.0, 1e-300};
      lua_pushnumber(L, specials[in.Byte() % 8]);
      break;
    }
    case 4: {
      std::string s;
      for (int n = in.Byte() % 12; n > 0 && !in.Done(); --n) s.push_back(static_cast<char>(in.Byte()));
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case 5: KorvalithObject::pushValue(L, static_cast<Object*>(panel->transform())); break;
    case 6: KorvalithObject::pushValue(L, static_cast<Object*>(panel)); break;
    default:
      if (depth < 4)
        PushTable(L, in, depth, panel);
      else
        lua_pushinteger(L, kind);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  lua_State* L = world.L;
  Input in{data, size};
  Engine::Reset();
  ActorMgr::ResetAll();
  ActorShowImage::ResetHeights();
  // Loads are asked for and never answered, so nothing waits on an outside loader.
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)>) {};
  Ref<GameObject> panel = GameObject::Create("panel");
  panel->AddComponent<RectTransform>();
  for (int round = 0; round < 4 && !in.Done(); ++round) {
    const int top = lua_gettop(L);
    const bool throughObject = in.Byte() & 1;
    if (throughObject) {
      lua_getglobal(L, "U");
      lua_getfield(L, -1, "CreateImage");
      lua_insert(L, -2);
      const int args = in.Byte() % 3;
      for (int i = 0; i < args; ++i) PushValue(L, in, 0, panel.Get());
      const int status = lua_pcall(L, args + 1, LUA_MULTRET, 0);
      // The new image taken as the flag: no value comes back.
      if (status == 0 && lua_gettop(L) != top) std::abort();
      lua_settop(L, top);
      continue;
    }
    lua_pushcfunction(L, &ActorShowImageUtil::CreateImage);
    const int args = in.Byte() % 3;
    for (int i = 0; i < args; ++i) PushValue(L, in, 0, panel.Get());
    const int status = lua_pcall(L, args, LUA_MULTRET, 0);
    if (status == 0 && lua_gettop(L) != top + 1) std::abort();  // one result, no success flag
    auto* go = status == 0 ? dynamic_cast<GameObject*>(KorvalithObject::checkObj(L, top + 1)) : nullptr;
    if (status == 0 && !go) std::abort();
    lua_settop(L, top);
    if (!go) continue;
    auto img = go->GetComponent<ActorShowImage>();
    if (!img) std::abort();
    PushTable(L, in, 0, panel.Get());
    Ref<Korvalith::LuaTable> t;
    if (!KorvalithObject::checkType(L, -1, t)) std::abort();
    lua_settop(L, top);
    try {
      img->SetExtraOptions(t);
    } catch (const std::exception&) {
      // a script table that the bridge cannot read is the script's error
    }
    if (lua_gettop(L) != top) std::abort();
    EngineObject::DestroyImmediate(go);
  }
  lua_settop(L, 0);
  Engine::Reset();
  ActorMgr::ResetAll();
  return 0;
}
