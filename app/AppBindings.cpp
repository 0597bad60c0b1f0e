// The game's registration list "Korvalith.BindCustom" in its fixed order, with the binding
// tables of the start-up code's own classes, and the engine's lists. Every class comes
// after the bound classes it derives from; parents are the registry's bases.
#include "app/AppBindings.h"
#include "app/AppBindingsResource.h"

#include <string>

#include "actors/ActorTypes.h"
#include "actors/FloatTipTypes.h"
#include "app/CallbackBindings.h"
#include "app/FrameComponents.h"
#include "app/GameManager.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "framework/EventManager.h"
#include "framework/ObjectPoolManager.h"
#include "framework/TimerManager.h"
#include "bindings/GameBindings.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine_bindings/BindOvyra.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "net/NetworkManager.h"
#include "resources/ResourceManager.h"
#include "scene/FullscreenImageScaler.h"
#include "scene/QualityManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithBind.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using G = GameTypes;

namespace {

// ---- the script host manager. The start-up hooks run once: a second call is the
// script's error, so the binding and Main are never started twice on the live state.
void LuaInitStart(Kit::Self<LuaManager> m) {
  // The test stands before InitStart, so a refused second call throws without touching the
  // manager.
  if (m->InitStarted()) throw InvalidOperationException("already started");
  m->InitStart();
}
// Checks only its own flag, MainStarted; whether InitStart has already run is not tested here, so
// the order of the two hooks is up to the script.
void LuaOnMainStart(Kit::Self<LuaManager> m) {
  if (m->MainStarted()) throw InvalidOperationException("already started");
  m->OnMainStart();
}
// Scripts pass no argument and can only switch the flag on; this table gives them no way to set it
// back to false. They read it through "IsLuaLoadComplete".
void LuaSetLoadComplete(Kit::Self<LuaManager> m) { m->SetLuaLoadComplete(true); }
// PackagePath throws ArgumentException before the manager sees a path that leaves the package:
// "../x" ends as "search path refused: ../x".
void LuaAddSearchPath(Kit::Self<LuaManager> m, std::string path) { m->AddSearchPath(PackagePath(path, "search")); }
void LuaLoadPBCProto(Kit::Self<LuaManager> m, std::string name) { m->LoadPBCProto(PackagePath(name, "proto")); }
// The binding delivers a raw pointer, which is wrapped as a Ref of the base Object type for the
// manager. Null is not filtered here and would be passed on as an empty Ref.
void LuaAddBundle(Kit::Self<LuaManager> m, std::string name, AssetBundle* bundle) {
  m->AddBundle(name, Ref<Object>(bundle));
}
void LuaAddSearchBundle(Kit::Self<LuaManager> m, std::string name, AssetBundle* bundle) {
  m->AddSearchBundle(name, Ref<Object>(bundle));
}
void LuaSetProtoBundle(Kit::Self<LuaManager> m, AssetBundle* bundle) { m->SetProtoBundle(Ref<Object>(bundle)); }
// The function's results: nil for none, the value for one, one array of them for several.
// A name that holds something other than a function is the script's error, not a missing one.
Ref<Object> LuaCallFunction(Kit::Self<LuaManager> m, std::string funcName, Kit::Params<Ref<Object>> args) {
  // Without a script state there is nothing to look the name up in, so the type check is skipped
  // and CallFunction alone decides the outcome.
  if (m->luaState) {
    Ref<Object> found = m->luaState->getObject(funcName);
    // An empty lookup passes, which leaves a missing name to CallFunction. A table or number
    // stored under the name is non-null but fails the cast to LuaFunction, so it throws here,
    // before the call.
    if (found && !dynamic_cast<Korvalith::LuaFunction*>(found.Get()))
      throw InvalidCastException("Specified cast is not valid.");
  }
  // The call goes by name again; the object found above served only for the type check. The
  // script's remaining arguments travel in their order as one list.
  return m->CallFunction(funcName, args.items);
}

// Pairs each script name with a C++ function. Lua-prefixed wrappers stand where a call needs a
// guard, a path check or a conversion; the rest bind the manager's methods directly. The script
// name may differ from the method, as "IsLuaLoadComplete" does from LuaLoadComplete. "Svr" is
// given a getter and no setter.
constexpr Class kLuaManager{"LuaManager", &TypeOf<LuaManager>, &ManagerConstructor<LuaManager>, {
    Kit::Fn<&LuaInitStart>("InitStart"),
    Kit::Fn<&LuaManager::FindFile>("FindFile"),
    Kit::Fn<&LuaOnMainStart>("OnMainStart"),
    Kit::Fn<&LuaManager::LuaLoadComplete>("IsLuaLoadComplete"),
    Kit::Fn<&LuaSetLoadComplete>("SetLuaLoadComplete"),
    Kit::Fn<&LuaAddBundle>("AddBundle"),
    Kit::Fn<&LuaAddSearchBundle>("AddSearchBundle"),
    Kit::Fn<&LuaSetProtoBundle>("SetProtoBundle"),
    Kit::Fn<&LuaAddSearchPath>("AddSearchPath"),
    Kit::Fn<&LuaLoadPBCProto>("LoadPBCProto"),
    Kit::Fn<&LuaCallFunction>("CallFunction"),
    Kit::Fn<&LuaManager::LuaGC>("LuaGC"),
    Kit::Fn<&LuaManager::Close>("Close"),
    Kit::Prop<&LuaManager::Svr>("Svr"),
}};

// ---- the start-up manager. The picture loads call a script function (or callable) with
// the texture; what it raises is logged like every load callback's failure.
GameCaches::TextureCallback TextureCallbackOf(Ref<Callables::TextureAction> cb) {
  // A missing callable becomes an empty callback rather than a lambda, which would dereference
  // null when the texture arrived.
  if (!cb) return nullptr;
  // Captured by value, so the Ref keeps the script's callable alive for as long as the loader
  // holds the callback, even after the binding call has returned.
  return [cb](const Ref<Texture2D>& t) {
    try {
      cb->Invoke(t);
    } catch (const std::exception& e) {
      // The error ends here, so a failing script callback does not unwind into the loader that
      // called it.
      Debug::LogError(ExceptionText(e));
    }
  };
}
// Both arguments are evaluated before the load starts, so a refused path throws with nothing
// loaded and the callable never invoked.
void GameStartLoadViewLoaderBg(Kit::Self<GameManager> g, std::string loadBgPath, Ref<Callables::TextureAction> cb) {
  g->StartLoadViewLoaderBg(PackagePath(loadBgPath, "loading picture"), TextureCallbackOf(std::move(cb)));
}
void GameStartLoadPicFromURL(Kit::Self<GameManager> g, std::string url, Ref<Callables::TextureAction> cb) {
  g->StartLoadPicFromURL(url, TextureCallbackOf(std::move(cb)));
}

// Only the two picture loads go through wrappers, because their script callable must first become
// a TextureCallback. The other entries bind GameManager's methods as they are, so changing the
// parameters of one changes what scripts have to pass.
constexpr Class kGameManager{"GameManager", &TypeOf<GameManager>, &ManagerConstructor<GameManager>, {
    Kit::Fn<&GameManager::GetMemSize>("GetMemSize"),
    Kit::Fn<&GameManager::OnMainFinish>("OnMainFinish"),
    Kit::Fn<&GameManager::OnThreadFinish>("OnThreadFinish"),
    Kit::Fn<&GameManager::GetSprite>("GetSprite"),
    Kit::Fn<&GameManager::GetTexture>("GetTexture"),
    Kit::Fn<&GameManager::GetPrefabObject>("GetPrefabObject"),
    Kit::Fn<&GameManager::PutPrefabObject>("PutPrefabObject"),
    Kit::Fn<&GameManager::OnResourceInited>("OnResourceInited"),
    Kit::Fn<&GameManager::SetViewProgress>("SetViewProgress"),
    Kit::Fn<&GameManager::SetViewLoaderAutoRemove>("SetViewLoaderAutoRemove"),
    Kit::Fn<&GameStartLoadViewLoaderBg>("StartLoadViewLoaderBg"),
    Kit::Fn<&GameStartLoadPicFromURL>("StartLoadPicFromURL"),
}};

// The legacy animation's finish notice: the component's own steps as plain methods.
constexpr Class kLuaAnimationCallBack{"LuaAnimationCallBack", &TypeOf<LuaAnimationCallBack>, nullptr, {
    Kit::Fn<&LuaAnimationCallBack::OnEnable>("OnEnable"),
    Kit::Fn<&LuaAnimationCallBack::SetFinishCallBack>("SetFinishCallBack"),
    Kit::Fn<&LuaAnimationCallBack::Update>("Update"),
    Kit::Fn<&LuaAnimationCallBack::OnDestroy>("OnDestroy"),
}};

// A loaded table's parts; scripts can only hand them from one object to another.
constexpr Class kLuaCSVObject{"LuaCSVObject", &TypeOf<LuaCSVObject>, &Kit::Constructor<LuaCSVObject>, {
    Kit::Field<&LuaCSVObject::Name>("Name"),
    Kit::Field<&LuaCSVObject::KeyCol>("KeyCol"),
    Kit::Field<&LuaCSVObject::Loader>("Loader"),
    Kit::Field<&LuaCSVObject::Indexer>("Indexer"),
    Kit::Field<&LuaCSVObject::DoubleKeys>("DoubleKeys"),
    Kit::Field<&LuaCSVObject::StringKeys>("StringKeys"),
}};

// Classes scripts know by name and parent only: they register no members.
constexpr Class kFPSCounter{"FPSCounter", &TypeOf<FPSCounter>};
constexpr Class kFullscreenImageScaler{"FullscreenImageScaler", &TypeOf<FullscreenImageScaler>};

// ---- enumerations, each with every name of its C++ enumeration

#define OVYRA_ENUM_NAME(E, n) {#n, static_cast<int>(E::n)}
// The macro takes both the name and the number from the enumerator: OVYRA_ENUM_NAME(QualityLevels,
// Low) becomes {"Low", static_cast<int>(QualityLevels::Low)}. Renumbering the C++ enumeration
// carries over by itself, while renaming an enumerator also renames it for scripts.
constexpr Kit::Enum kQualityLevels{"QualityLevels", {
    OVYRA_ENUM_NAME(QualityLevels, None), OVYRA_ENUM_NAME(QualityLevels, Low),
    OVYRA_ENUM_NAME(QualityLevels, Medium), OVYRA_ENUM_NAME(QualityLevels, High)}};
// Rows are written by hand, and nothing here makes the build fail when one is absent: a new
// enumerator needs its own row before scripts can see it.
constexpr Kit::Enum kFloatTipType{"FloatTipType", {
    OVYRA_ENUM_NAME(FloatTipType, eExp),         OVYRA_ENUM_NAME(FloatTipType, eBaoji),
    OVYRA_ENUM_NAME(FloatTipType, eShanbi),      OVYRA_ENUM_NAME(FloatTipType, eNum),
    OVYRA_ENUM_NAME(FloatTipType, eRecover),     OVYRA_ENUM_NAME(FloatTipType, eBeiBaoji),
    OVYRA_ENUM_NAME(FloatTipType, eBeiShanghai), OVYRA_ENUM_NAME(FloatTipType, eXiShou),
    OVYRA_ENUM_NAME(FloatTipType, eFireSkill),   OVYRA_ENUM_NAME(FloatTipType, eWuJiang),
    OVYRA_ENUM_NAME(FloatTipType, eCostHuDun),   OVYRA_ENUM_NAME(FloatTipType, eInvincible)}};
// "Count" is registered like the other names, so a script that walks this enumeration meets it
// too. eExp also occurs in FloatTipType; the macro qualifies it with the enumeration, so each
// table gets the number of its own eExp.
constexpr Kit::Enum kNumTextType{"NumTextType", {
    OVYRA_ENUM_NAME(NumTextType, eRed),         OVYRA_ENUM_NAME(NumTextType, eBlue),
    OVYRA_ENUM_NAME(NumTextType, eGreen),       OVYRA_ENUM_NAME(NumTextType, eYellow),
    OVYRA_ENUM_NAME(NumTextType, eDeepYellow),  OVYRA_ENUM_NAME(NumTextType, ePower),
    OVYRA_ENUM_NAME(NumTextType, eFightPower),  OVYRA_ENUM_NAME(NumTextType, eVip),
    OVYRA_ENUM_NAME(NumTextType, ePactLevel),   OVYRA_ENUM_NAME(NumTextType, eNine),
    OVYRA_ENUM_NAME(NumTextType, eTen),         OVYRA_ENUM_NAME(NumTextType, ePowerChange),
    OVYRA_ENUM_NAME(NumTextType, eExp),         OVYRA_ENUM_NAME(NumTextType, eVip2),
    OVYRA_ENUM_NAME(NumTextType, eUIPower),     OVYRA_ENUM_NAME(NumTextType, ePurple),
    OVYRA_ENUM_NAME(NumTextType, Count)}};
// Names are copied letter for letter, so the last one keeps its prefix while its neighbours have
// none: scripts write "eActorModel" but "Body".
constexpr Kit::Enum kCommonModelType{"CommonModelType", {
    OVYRA_ENUM_NAME(CommonModelType, Monster),    OVYRA_ENUM_NAME(CommonModelType, NPC),
    OVYRA_ENUM_NAME(CommonModelType, Other),      OVYRA_ENUM_NAME(CommonModelType, Ride),
    OVYRA_ENUM_NAME(CommonModelType, Weapon),     OVYRA_ENUM_NAME(CommonModelType, Back),
    OVYRA_ENUM_NAME(CommonModelType, FlyBack),    OVYRA_ENUM_NAME(CommonModelType, Wing),
    OVYRA_ENUM_NAME(CommonModelType, JianQi),     OVYRA_ENUM_NAME(CommonModelType, Shenbin),
    OVYRA_ENUM_NAME(CommonModelType, Shouhu),     OVYRA_ENUM_NAME(CommonModelType, Effect),
    OVYRA_ENUM_NAME(CommonModelType, Body),       OVYRA_ENUM_NAME(CommonModelType, ChangeShow),
    OVYRA_ENUM_NAME(CommonModelType, Treasure),   OVYRA_ENUM_NAME(CommonModelType, eActorModel)}};
#undef OVYRA_ENUM_NAME

}  // namespace

// Each descriptor is a template argument of Bind, which makes every entry a separate plain
// function with no data to carry. RegisterExport2Lua is the one entry that is a registration
// function itself. The call only collects addresses into a new vector; no class is registered
// until someone runs the functions.
std::vector<Korvalith::BindFunction> BindCustom::GetBindList() {
  using Kit::Bind;
  // Position carries meaning: a class placed ahead of its bound parent would be registered before
  // that parent exists. The trailing numbers mark every fifth entry and the last, so an insertion
  // shifts the ones after it and changes the total of 64 that the header states.
  return {
      &Bind<kListInt>,                  // 1
      &Bind<kDictIntStr>,
      &Bind<kDictStrObject>,
      &Bind<kString>,
      &RegisterExport2Lua,              // 5
      &Bind<kLuaHelper>,
      &Bind<kLuaHandle>,
      &Bind<kLuaCSVObject>,
      &Bind<kResourceManager>,
      &Bind<kEventManager>,             // 10
      &Bind<kGameManager>,
      &Bind<kLogicManager>,
      &Bind<kLuaManager>,
      &Bind<kNetworkManager>,
      &Bind<kObjectPoolManager>,        // 15
      &Bind<kSoundManager>,
      &Bind<kTimerManager>,
      &Bind<kQualityLevels>,
      &Bind<kActorShowImageUtil>,
      &Bind<kCharCreateShow>,           // 20
      &Bind<kEffectFade>,
      &Bind<kUtil>,
      &Bind<kSettingManager>,
      &Bind<kQualityManager>,
      &Bind<kListBox>,                  // 25
      &Bind<kListItem>,
      &Bind<kLuaListBox>,
      &Bind<kLuaListItem>,
      &Bind<kListData>,
      &Bind<kListBoxUnequalHeight>,     // 30
      &Bind<kListBoxVHeight>,
      &Bind<kUpdateComponent>,
      &Bind<kLateUpdateComponent>,
      &Bind<kUISpriteAnimation>,
      &Bind<kListSprite>,               // 35
      &Bind<kFPSCounter>,
      &Bind<kFloatTipType>,
      &Bind<kFloatTip>,
      &Bind<kNumTextType>,
      &Bind<kNumText>,                  // 40
      &Bind<kEffectInstance>,
      &Bind<kUIEffectInstance>,
      &Bind<kMapComponent>,
      &Bind<kUIParticleMask>,
      &Bind<kImageFocus>,               // 45
      &Bind<kCommonModelType>,
      &Bind<kQenRichText>,
      &Bind<kLuaRichText>,
      &Bind<kWordArt>,
      &Bind<kFullscreenImageScaler>,    // 50
      &Bind<kUGUIPassEvent>,
      &Bind<kLuaAnimationCallBack>,
      &Bind<kMoveObject2Object>,
      &Bind<kMoveCamera>,
      &Bind<kUIAudioSession>,           // 55
      &Bind<kAudioSession>,
      &Bind<kActorShowImage>,
      &Bind<kUIGradient>,
      &Bind<kRingGraphic>,
      &Bind<kPhotoComponent>,           // 60
      &Bind<kUISceneModelUitl>,
      &Bind<kUISceneModel>,
      &Bind<kListString>,
      &Bind<kShadowUISceneCamera>,      // 64
  };
}

// Files the engine's lists first and the game's own list last. This only makes the lists known
// under their names.
void RegisterGameBindings() {
  FileUtilExtensions();
  Korvalith::RegisterEngineBindLists();
  // Hands over the address of GetBindList, not its result, so the vector is built when the list is
  // asked for and not here.
  Korvalith::BindLists::Register(kGameModule, "Korvalith.BindCustom", &BindCustom::GetBindList);
}

}  // namespace OvyraExtend
