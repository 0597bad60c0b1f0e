// The script faces of the resource manager and of the small helpers scripts reach the
// running managers through ("LuaHelper", "LuaHandle", "LuaCSVObject").
#include "app/AppBindingsResource.h"

#include "app/GameManager.h"
#include "app/LuaHelper.h"
#include "app/LuaManager.h"
#include "framework/Callables.h"
#include "framework/TimerManager.h"
#include "bindings/GameBindings.h"
#include "engine/Routine.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Collections.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "fx/SettingManager.h"
#include "fx/SoundManager.h"
#include "net/NetworkManager.h"
#include "engine/core/TextFormat.h"
#include "resources/AssetNames.h"
#include "resources/ResourceManager.h"
#include "scene/QualityManager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Func = Ref<Korvalith::LuaFunction>;
using StringArray = Ref<TypedArray<std::string>>;
using ArrayCb = Ref<Callables::ObjectArrayAction>;
using ListCb = Ref<Callables::ObjectListAction>;
using AnyCb = Ref<Callables::ObjectAction>;

// The load routine AppAsyncLoadScene makes and does not start: scripts only hold it.
class SceneLoadRoutine final : public Object {
  OVYRA_TYPE(SceneLoadRoutine)
 public:
  explicit SceneLoadRoutine(Routine r) : routine(std::move(r)) {}
  Routine routine;
};
OVYRA_TYPE_IMPL(SceneLoadRoutine, Object, "OvyraExtend", kGameModule, kTypeNone)

const std::string& PackagePath(const std::string& path, std::string_view what) {
  if (!IsSafeAssetPath(path, what)) throw ArgumentException(Format("{0} path refused: {1}", what, path));
  return path;
}

namespace {

// ---- the loaders' callback-object forms: the callable is invoked where the native action
// would be, and what it raises is logged as every load callback's failure is.
template <class D, class A>
void InvokeLogged(const Ref<D>& cb, const A& arg) {
  try {
    cb->Invoke(arg);
  } catch (const std::exception& e) {
    Debug::LogError(ExceptionText(e));
  }
}
ResourceManager::ArrayAction ArrayActionOf(ArrayCb cb) {
  if (!cb) return nullptr;
  return [cb](const ResourceManager::Objects& a) { InvokeLogged(cb, a); };
}
// The atlas's objects reach the callable as one list object; null when the load failed.
ResourceManager::ListAction ListActionOf(ListCb cb) {
  if (!cb) return nullptr;
  return [cb](const std::vector<Ref<EngineObject>>* loaded) {
    Ref<ObjectList> list;
    if (loaded) {
      list = MakeRef<ObjectList>(EngineObject::StaticType());
      list->items.assign(loaded->begin(), loaded->end());
    }
    InvokeLogged(cb, list);
  };
}
ResourceManager::ObjectAction ObjectActionOf(AnyCb cb) {
  if (!cb) return nullptr;
  return [cb](const Ref<EngineObject>& o) { InvokeLogged(cb, o); };
}

// ---- the loaders' script-function forms. A table of names is the name-list form; nil
// there is every asset of the kind for the template, texture and clip loaders, and one
// entry of no name for the atlases.

std::vector<std::optional<std::string>> NameList(const StringArray& names) {
  std::vector<std::optional<std::string>> out;
  if (names)
    for (const auto& n : names->items) out.emplace_back(n);
  return out;
}
std::vector<std::string> PlainNames(const StringArray& names) {
  return names ? names->items : std::vector<std::string>{};
}

// nil names: every template (texture) of the bundle, handed to the function as the named
// loads hand theirs: one argument each, none when the bundle failed.
void LoadPrefabList(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, Func func) {
  if (names)
    rm->LoadPrefab(ab, NameList(names), func);
  else
    rm->LoadAll<Template>(ab, func);
}
void LoadPrefabOne(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, Func func) {
  rm->LoadPrefab(ab, name, func);
}
void LoadTextureList(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, Func func) {
  if (names)
    rm->LoadTexture(ab, NameList(names), func);
  else
    rm->LoadAll<Texture2D>(ab, func);
}
void LoadTextureOne(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, Func func) {
  rm->LoadTexture(ab, name, func);
}
// The atlas loaders take the single-name form first: nil is a one-element list of no name.
void LoadAtlasOne(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, Func func) {
  rm->LoadAtlasPrefab(ab, name.value_or(std::string()), func);
}
void LoadAtlasList(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, Func func) {
  rm->LoadAtlasPrefab(ab, PlainNames(names), func);
}
void LoadAtlasSyncOne(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, Func func) {
  rm->LoadAtlasPrefabSync(ab, name.value_or(std::string()), func);
}
void LoadAtlasSyncList(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, Func func) {
  rm->LoadAtlasPrefabSync(ab, PlainNames(names), func);
}

void LoadPrefabOneCb(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, ArrayCb cb) {
  rm->LoadPrefab(ab, name, ArrayActionOf(std::move(cb)));
}
void LoadPrefabListCb(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, ArrayCb cb) {
  rm->LoadPrefab(ab, NameList(names), ArrayActionOf(std::move(cb)));
}
void LoadTextureOneCb(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, ArrayCb cb) {
  rm->LoadTexture(ab, name, ArrayActionOf(std::move(cb)));
}
void LoadTextureListCb(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, ArrayCb cb) {
  rm->LoadTexture(ab, NameList(names), ArrayActionOf(std::move(cb)));
}
// nil names: every clip of the bundle.
void LoadAnimaList(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, ArrayCb cb) {
  if (names)
    rm->LoadAnima(ab, NameList(names), ArrayActionOf(std::move(cb)));
  else
    rm->LoadAnima(ab, std::optional<std::string>(), ArrayActionOf(std::move(cb)));
}
void LoadAnimaOne(Kit::Self<ResourceManager> rm, std::string ab, std::string name, ArrayCb cb) {
  rm->LoadAnima(ab, std::optional<std::string>(std::move(name)), ArrayActionOf(std::move(cb)));
}
void LoadAtlasOneCb(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, ListCb cb) {
  rm->LoadAtlasPrefab(ab, name.value_or(std::string()), ListActionOf(std::move(cb)));
}
void LoadAtlasListCb(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, ListCb cb) {
  rm->LoadAtlasPrefab(ab, PlainNames(names), ListActionOf(std::move(cb)));
}
void LoadAtlasSyncOneCb(Kit::Self<ResourceManager> rm, std::string ab, std::optional<std::string> name, ListCb cb) {
  rm->LoadAtlasPrefabSync(ab, name.value_or(std::string()), ListActionOf(std::move(cb)));
}
void LoadAtlasSyncListCb(Kit::Self<ResourceManager> rm, std::string ab, StringArray names, ListCb cb) {
  rm->LoadAtlasPrefabSync(ab, PlainNames(names), ListActionOf(std::move(cb)));
}
// A script function takes the callable form (it is adapted); the script-function form is
// reached only with a function reference held as an object.
// The loose-file paths stay inside the package, as every script-chosen path does.
void LoadIconCb(Kit::Self<ResourceManager> rm, std::string path, AnyCb cb) {
  rm->LoadIcon(PackagePath(path, "icon"), ObjectActionOf(std::move(cb)));
}
void LoadIconFunc(Kit::Self<ResourceManager> rm, std::string path, Func func) {
  rm->LoadIcon(PackagePath(path, "icon"), func);
}
void LoadAudioCb(Kit::Self<ResourceManager> rm, std::string path, bool isWav, AnyCb cb) {
  rm->LoadAudio(PackagePath(path, "audio"), isWav, ObjectActionOf(std::move(cb)));
}
void LoadAudioFunc(Kit::Self<ResourceManager> rm, std::string path, bool isWav, Func func) {
  rm->LoadAudio(PackagePath(path, "audio"), isWav, func);
}
void LoadRes(Kit::Self<ResourceManager> rm, std::string path, Func func) {
  rm->LoadRes(PackagePath(path, "resource"), std::move(func));
}

// One step of the background pre-download, as the manager takes every frame.
void StepPreDownload(Kit::Self<ResourceManager> rm) { rm->preDownload().Update(Time::time()); }

// No script can hold a loading view: nil detaches, anything else is refused.
void StartNotify(Kit::Self<ResourceManager> rm, Ref<Object> view) {
  if (view) throw Exception("arg 2 is not type of ViewLoader");
  rm->StartNotify(nullptr);
}

// The routine is made and handed out; nothing is loaded until something starts it.
Ref<SceneLoadRoutine> AppAsyncLoadScene(Kit::Self<ResourceManager> rm, std::string sceneName, Func func) {
  auto call = [func](int v) mutable {
    if (!func) return;
    try {
      func->call({Box(v)});
    } catch (const std::exception& e) {
      Debug::LogError(ExceptionText(e));
    }
    func->Dispose();
    func.Reset();
  };
  return MakeRef<SceneLoadRoutine>(rm->sceneSwitcher().AppAsyncLoadScene(std::move(sceneName), std::move(call)));
}

// ---- LuaHelper: the kind number selects nothing, the rectangle transform is the answer.
Ref<Component> HelperAddComponent(GameObject* go, int32_t) {
  if (!go) throw NullReferenceException("Object reference not set to an instance of an object.");
  return LuaHelper::AddComponent(go, "");
}
Ref<Component> HelperGetComponent(GameObject* go, int32_t) {
  if (!go) throw NullReferenceException("Object reference not set to an instance of an object.");
  return LuaHelper::GetComponent(go, "");
}

// A nil text is refused before anything is logged or called.
void HelperOnJsonCallFunc(std::optional<std::string> data, Func func) {
  if (!data) throw ArgumentNullException("data");
  LuaHelper::OnJsonCallFunc(*data, func);
}

}  // namespace

constexpr Kit::Class kResourceManager{"ResourceManager", &TypeOf<ResourceManager>,
                                      &ManagerConstructor<ResourceManager>, {
    Kit::Fn<&ResourceManager::Reset>("Reset"),
    Kit::Fn<&StepPreDownload>("Update"),
    Kit::Fn<&StartNotify>("StartNotify"),
    Kit::Fn<&ResourceManager::EndNotify>("EndNotify"),
    Kit::Fn<&LoadPrefabList, &LoadPrefabOne, &LoadPrefabOneCb, &LoadPrefabListCb>("LoadPrefab"),
    Kit::Fn<&LoadAnimaList, &LoadAnimaOne>("LoadAnima"),
    Kit::Fn<&LoadTextureList, &LoadTextureOne, &LoadTextureOneCb, &LoadTextureListCb>("LoadTexture"),
    Kit::Fn<&LoadAtlasOne, &LoadAtlasList, &LoadAtlasOneCb, &LoadAtlasListCb>("LoadAtlasPrefab"),
    Kit::Fn<&LoadAtlasSyncOne, &LoadAtlasSyncList, &LoadAtlasSyncOneCb, &LoadAtlasSyncListCb>("LoadAtlasPrefabSync"),
    Kit::Fn<&LoadIconCb, &LoadIconFunc>("LoadIcon"),
    Kit::Fn<&LoadAudioCb, &LoadAudioFunc>("LoadAudio"),
    Kit::Fn<&LoadRes>("LoadRes"),
    Kit::Fn<&ResourceManager::UnloadAssetBundle>("UnloadAssetBundle"),
    Kit::Fn<&ResourceManager::UnloadAssetBundleByRefCount>("UnloadAssetBundleByRefCount"),
    Kit::Fn<&ResourceManager::UnloadUnusedRes>("UnloadUnusedRes"),
    Kit::Fn<&ResourceManager::LoadUIScene>("LoadUIScene"),
    Kit::Fn<&ResourceManager::LoadUISceneAdd>("LoadUISceneAdd"),
    Kit::Fn<&ResourceManager::LoadScene>("LoadScene"),
    Kit::Fn<&ResourceManager::AppLoadScene>("AppLoadScene"),
    Kit::Fn<&AppAsyncLoadScene>("AppAsyncLoadScene"),
    Kit::Fn<&ResourceManager::LoadOriginalScene>("LoadOriginalScene"),
    Kit::Fn<&ResourceManager::UnloadUIScene>("UnloadUIScene"),
    Kit::Fn<&ResourceManager::UnloadCurScene>("UnloadCurScene"),
    Kit::Fn<&ResourceManager::NeedFreeMemoryWhenSwitchScene>("NeedFreeMemoryWhenSwitchScene"),
    Kit::Fn<&ResourceManager::GetWatchFileTotalSize>("GetWatchFileTotalSize"),
    Kit::Fn<&ResourceManager::GetWatchFileDownloadedSize>("GetWatchFileDownloadedSize"),
    Kit::Fn<&ResourceManager::ReDownLoad>("ReDownLoad"),
    Kit::Field<&ResourceManager::SimulateAssetBundle>("SimulateAssetBundle"),
    Kit::Field<&ResourceManager::Running>("Running"),
    Kit::Prop<&ResourceManager::StartLoad, &ResourceManager::SetStartLoad>("StartLoad"),
    Kit::Prop<&ResourceManager::ToggleWifi, &ResourceManager::SetToggleWifi>("ToggleWifi"),
}};

constexpr Kit::Class kLuaHelper{"LuaHelper", Kit::kStaticClass, nullptr, {
    Kit::Fn<&HelperAddComponent>("AddComponent"),
    Kit::Fn<&HelperGetComponent>("GetComponent"),
    Kit::Fn<&LuaHelper::GetResManager>("GetResManager"),
    Kit::Fn<&LuaHelper::GetNetManager>("GetNetManager"),
    Kit::Fn<&LuaHelper::GetGameManager>("GetGameManager"),
    Kit::Fn<&LuaHelper::GetSoundManager>("GetSoundManager"),
    Kit::Fn<&LuaHelper::GetTimerManager>("GetTimerManager"),
    Kit::Fn<&LuaHelper::GetLuaManager>("GetLuaManager"),
    Kit::Fn<&LuaHelper::GetQualityManager>("GetQualityManager"),
    Kit::Fn<&LuaHelper::GetSettingManager>("GetSettingManager"),
    Kit::Fn<&LuaHelper::OnCallLuaFunc>("OnCallLuaFunc"),
    Kit::Fn<&HelperOnJsonCallFunc>("OnJsonCallFunc"),
}};

constexpr Kit::Class kLuaHandle{"LuaHandle", &TypeOf<LuaHandle>, &Kit::Constructor<LuaHandle>, {
    Kit::Fn<&LuaHandle::AddEventListener>("AddEventListener"),
    Kit::Fn<&LuaHandle::RemoveEventListener>("RemoveEventListener"),
    Kit::Fn<&LuaHandle::RemoveAllEventsByObject>("RemoveAllEventsByObject"),
}};

}  // namespace OvyraExtend
