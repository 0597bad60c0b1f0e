// Script values made from the input, passed to the world's bound members in a live state (a
// local player, the world managers on the manager object): every static member of the world
// classes of the game's registration list, Export2Lua's among them, and every instance
// member of the managers that stand. Each call ends as a result or a script error with a
// text, the stack as it was, and the frame after it runs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "app/AppBindings.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/ui/UIElements.h"
#include "engine_bindings/BindOvyra.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "fx/EffectManager.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "fx/UIEffectManager.h"
#include "fuzz/support/InputReader.h"
#include "plot/PlotManager.h"
#include "scene/QualityManager.h"
#include "scene/ShaderManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/KorvalithState.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;
namespace Kit = Korvalith::Kit;

// The world classes of the game's registration list (the rest are the framework's and the
// containers', fuzzed on their own).
constexpr const char* kWorldClasses[] = {
    "Export2Lua", "SoundManager", "QualityLevels", "ActorShowImageUtil", "CharCreateShow", "EffectFade",
    "SettingManager", "QualityManager", "ListBox", "ListItem", "LuaListBox", "LuaListItem", "ListData",
    "ListBoxUnequalHeight", "ListBoxVHeight", "UISpriteAnimation", "ListSprite", "FloatTipType", "FloatTip",
    "NumTextType", "NumText", "EffectInstance", "UIEffectInstance", "MapComponent", "UIParticleMask", "ImageFocus",
    "CommonModelType", "QenRichText", "LuaRichText", "WordArt", "FullscreenImageScaler", "UGUIPassEvent",
    "LuaAnimationCallBack", "MoveObject2Object", "MoveCamera", "ActorShowImage", "UIGradient", "RingGraphic",
    "PhotoComponent", "UISceneModelUitl", "UISceneModel", "ShadowUISceneCamera"};

struct Member {
  std::string owner, name;
  Object* self = nullptr;  // an instance member's live object
  bool call = false, get = false, set = false;
};

struct World {
  World() {
    Debug::SetEcho(false);
    auto gm = GameObject::Create("GameManager");
    EngineObject::DontDestroyOnLoad(gm.Get());
    auto canvas = GameObject::Create("Canvas");
    EngineObject::DontDestroyOnLoad(canvas.Get());
    canvas->AddComponent<RectTransform>();
    AppFacade* f = AppFacade::Instance();
    Ref<SettingManager> settings = f->AddManager<SettingManager>(ManagerName::Setting);
    Ref<SoundManager> sound = f->AddManager<SoundManager>(ManagerName::Sound);
    sound->loadClip = [](const std::string&, bool, bool, const std::string&,
                         std::function<bool(Ref<AudioClip>)> done) { done(nullptr); };
    Ref<ShaderManager> shaders = f->AddManager<ShaderManager>(ManagerName::Shader);
    Ref<QualityManager> quality = f->AddManager<QualityManager>(ManagerName::Quality);
    Ref<EffectManager> effects = f->AddManager<EffectManager>(ManagerName::Effect);
    effects->loadAsset = [](const std::string&, const std::string&,
                            std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    f->AddManager<PlotManager>(ManagerName::Plot);
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    me->Init(ActorType::ePlayer, 1, 1, 0);
    ActorMgr::localPlayer = me;
    EngineObject::DontDestroyOnLoad(me->gameObject.Get());

    state = MakeRef<Korvalith::KorvalithState>(0);
    L = state->L();
    KorvalithObject::init(L);
    for (auto* get : {&Korvalith::BindOvyra::GetBindList, &Korvalith::BindOvyraUI::GetBindList})
      for (auto bind : get()) bind(L);
    for (auto bind : BindCustom::GetBindList()) bind(L);
    const std::pair<const char*, Object*> live[] = {{"SettingManager", settings.Get()},
                                                     {"SoundManager", sound.Get()},
                                                     {"QualityManager", quality.Get()}};
    for (const char* cls : kWorldClasses)
      for (const Kit::MemberFace& m : Kit::Describe(L, cls)) {
        Object* self = nullptr;
        if (!m.isStatic) {
          for (auto& [name, obj] : live)
            if (std::strcmp(name, cls) == 0) self = obj;
          if (!self) continue;
        }
        members.push_back({cls, m.name, self, m.call, m.get, m.set});
      }
    keep = {settings, sound, shaders, quality, effects};
    luaL_dostring(L,
                  "fns = { function() end, function(v) return v end, function() error('no') end }\n"
                  "function callS(o, k, ...) return o[k](...) end\n"
                  "function callM(o, k, ...) return o[k](o, ...) end\n"
                  "function get(o, k) return o[k] end\n"
                  "function set(o, k, v) o[k] = v end");
  }
  Ref<LocalPlayer> me;
  Ref<Korvalith::KorvalithState> state;
  lua_State* L = nullptr;
  std::vector<Member> members;
  std::vector<Ref<Object>> keep;
};

using Reader = fuzz_support::InputReader;

// One script value: numbers at the edges (NaN, infinities, huge, negative, the int limits),
// texts, functions, tables of values, engine values and the live objects.
void PushValue(World& w, Reader& r, int depth) {
  lua_State* L = w.L;
  static const double kEdges[] = {0, -1, 1, 2147483647.0, 2147483648.0, -2147483649.0, 4294967296.0, 1e30, -1e30,
                                  INFINITY, -INFINITY, NAN, 0.5, 1001, 65535, 65536};
  static const char* const kTexts[] = {"", "1", "x", "nan", "-1", "City01", "../x", "\xff\xfe", "a.b"};
  switch (r.Byte() % 10) {
    case 0: lua_pushnil(L); break;
    case 1: lua_pushboolean(L, r.Byte() & 1); break;
    case 2: lua_pushnumber(L, r.Number()); break;
    case 3: lua_pushnumber(L, kEdges[r.Byte() % (sizeof kEdges / sizeof kEdges[0])]); break;
    case 4: lua_pushstring(L, kTexts[r.Byte() % (sizeof kTexts / sizeof kTexts[0])]); break;
    case 5: {
      lua_getglobal(L, "fns");
      lua_rawgeti(L, -1, 1 + r.Byte() % 3);
      lua_remove(L, -2);
      break;
    }
    case 6: {
      const int n = depth < 2 ? r.Byte() % 4 : 0;
      lua_createtable(L, n, 0);
      for (int i = 1; i <= n; ++i) {
        PushValue(w, r, depth + 1);
        lua_rawseti(L, -2, i);
      }
      break;
    }
    case 7: KorvalithObject::pushObject(L, Box(Vector3(static_cast<float>(r.Number()), 0, 1)).Get()); break;
    case 8: KorvalithObject::pushObject(L, w.keep[r.Byte() % w.keep.size()].Get()); break;
    default: KorvalithObject::pushObject(L, w.me->gameObject.Get()); break;
  }
}

// Pushes the member's owner: the class table, or the live object.
void PushOwner(World& w, const Member& m) {
  if (m.self)
    KorvalithObject::pushObject(w.L, m.self);
  else
    lua_getglobal(w.L, m.owner.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  lua_State* L = w.L;
  if (w.members.empty()) __builtin_trap();
  Reader r{data, size};
  for (int calls = 0; r.More() && calls < 16; ++calls) {
    const int top = lua_gettop(L);
    const Member& m = w.members[(r.Byte() | r.Byte() << 8) % w.members.size()];
    const uint8_t mode = r.Byte();
    // The access itself runs inside the protected call: a getter may fail as a call does.
    const char* how = m.call ? (m.self || (mode & 1) ? "callM" : "callS") : (m.set && (mode & 2) ? "set" : "get");
    lua_getglobal(L, how);
    PushOwner(w, m);
    lua_pushstring(L, m.name.c_str());
    int n = 2;
    const int args = m.call ? r.Byte() % 5 : (std::strcmp(how, "set") == 0 ? 1 : 0);
    for (int i = 0; i < args; ++i, ++n) PushValue(w, r, 0);
    if (lua_pcall(L, n, LUA_MULTRET, 0) != 0 && lua_type(L, -1) != LUA_TSTRING) __builtin_trap();
    lua_settop(L, top);
    Engine::Frame(0.05f);
  }
  w.state->checkRef();
  return 0;
}
