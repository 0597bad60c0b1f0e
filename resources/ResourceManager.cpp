/*
 * Turns asset requests into coroutines that end in a callback. The public loaders choose an asset
 * type or file kind and pass it to LoadAsset, LoadAtlas, LoaFile or AsyncLoadRes through Run. The
 * first three map the name to its language variant, obtain an operation from
 * ResourceLoaderManager, wait on it and hand the outcome to the C++ action, then to the script
 * function. Releases repeat the mapping through ReleaseName, so a change to the mapping affects
 * both sides. Atlas loads also share counters and a progress view, which StartNotify resets and
 * EndNotify detaches.
 */
#include "resources/ResourceManager.h"

#include "framework/Language.h"
#include "framework/LoadingProgress.h"
#include "framework/Util.h"
#include "engine/Animation.h"
#include "engine/Resources.h"
#include "engine/bundle/Assets.h"
#include "engine/bundle/Template.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/ResourceLoaderManager.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaDLL.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using Game::ResourceLoader::JustLoadOperation;
using Game::ResourceLoader::ResourceLoaderManager;
using OvyraEngine::EngineObject;
using OvyraEngine::Ref;
using OvyraEngine::Routine;

namespace {

using Names = std::vector<std::optional<std::string>>;

// The values go to the script function as separate arguments; none for a failed load.
void CallScript(ResourceManager::ScriptFunction& func, const std::vector<Ref<OvyraEngine::Object>>& args) {
  // Callers pass both callback kinds on every path, so a null function here simply means that the
  // caller used a C++ action.
  if (!func) return;
  try {
    func->call(args);
  } catch (const std::exception& e) {
    // A std::exception thrown by the script call ends here, so the routine goes on to its own
    // release steps after a failing callback.
    OvyraEngine::Debug::LogError(OvyraEngine::ExceptionText(e));
  }
  // Outside the try, so the function is disposed after a logged exception too. func is a
  // reference: Reset empties the caller's handle, and a second CallScript with it would do
  // nothing.
  func->Dispose();
  func.Reset();
}

// A null name is kept as a null entry, so the list still has length one.
Names One(const std::optional<std::string>& n) { return Names{n}; }

}  // namespace

OVYRA_TYPE_IMPL(ResourceManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

ResourceManager::ResourceManager() = default;

void ResourceManager::Run(Routine r) { StartCoroutine(std::move(r)); }

std::string ResourceManager::SpeRes() const { return Util::GetSpeRes(); }

// ---------------------------------------------------------------- bundle assets

void ResourceManager::StartLoadAsset(const OvyraEngine::Type* type, std::string abName, Names names, bool haveNames,
                                     ArrayAction action, ScriptFunction func) {
  Run(LoadAsset(type, std::move(abName), std::move(names), haveNames, std::move(action), std::move(func)));
}

void ResourceManager::LoadPrefab(const std::string& abName, const std::optional<std::string>& assetName,
                                 ArrayAction action) {
  // A null name clears haveNames, and LoadAsset then ignores the list and fetches every asset of
  // the type.
  StartLoadAsset(OvyraEngine::Template::StaticType(), abName, One(assetName), assetName.has_value(),
                 std::move(action), nullptr);
}
void ResourceManager::LoadPrefab(const std::string& abName, Names assetNames, ArrayAction action) {
  // haveNames stays true even for an empty list: no asset is loaded, yet the action still receives
  // an empty array, not null.
  StartLoadAsset(OvyraEngine::Template::StaticType(), abName, std::move(assetNames), true, std::move(action), nullptr);
}
void ResourceManager::LoadPrefab(const std::string& abName, Names assetNames, ScriptFunction func) {
  StartLoadAsset(OvyraEngine::Template::StaticType(), abName, std::move(assetNames), true, nullptr, std::move(func));
}
void ResourceManager::LoadPrefab(const std::string& abName, const std::optional<std::string>& assetName,
                                 ScriptFunction func) {
  // With haveNames fixed at true, a null name gives the script one null argument; it does not
  // select the whole bundle.
  StartLoadAsset(OvyraEngine::Template::StaticType(), abName, One(assetName), true, nullptr, std::move(func));
}
void ResourceManager::LoadAnima(const std::string& abName, const std::optional<std::string>& assetName,
                                ArrayAction action) {
  // Follows the same null-name rule as the single-name LoadPrefab that takes an action.
  StartLoadAsset(OvyraEngine::AnimationClip::StaticType(), abName, One(assetName), assetName.has_value(),
                 std::move(action), nullptr);
}
void ResourceManager::LoadAnima(const std::string& abName, Names assetNames, ArrayAction action) {
  StartLoadAsset(OvyraEngine::AnimationClip::StaticType(), abName, std::move(assetNames), true, std::move(action),
                 nullptr);
}
void ResourceManager::LoadTexture(const std::string& abName, const std::optional<std::string>& assetName,
                                  ArrayAction action) {
  StartLoadAsset(OvyraEngine::Texture2D::StaticType(), abName, One(assetName), true, std::move(action), nullptr);
}
void ResourceManager::LoadTexture(const std::string& abName, Names assetNames, ArrayAction action) {
  StartLoadAsset(OvyraEngine::Texture2D::StaticType(), abName, std::move(assetNames), true, std::move(action), nullptr);
}
void ResourceManager::LoadTexture(const std::string& abName, Names assetNames, ScriptFunction func) {
  StartLoadAsset(OvyraEngine::Texture2D::StaticType(), abName, std::move(assetNames), true, nullptr, std::move(func));
}
void ResourceManager::LoadTexture(const std::string& abName, const std::optional<std::string>& assetName,
                                  ScriptFunction func) {
  StartLoadAsset(OvyraEngine::Texture2D::StaticType(), abName, One(assetName), true, nullptr, std::move(func));
}

// The strings, names and callbacks are taken by value because the coroutine frame must own them:
// the caller's arguments may be gone by the time a wait resumes.
Routine ResourceManager::LoadAsset(const OvyraEngine::Type* type, std::string abName, Names names, bool haveNames,
                                   ArrayAction action, ScriptFunction func) {
  abName = ChangeLangResName(abName);
  Ref<JustLoadOperation> request = ResourceLoaderManager::LoadBundleAsync(abName);
  if (!request) {
    // The loader is not ready: the caller still hears of the failure.
    if (action) action(nullptr);
    CallScript(func, {});
    co_return;
  }
  // The flag is read once and remembered, so the decrement after the wait matches the increment
  // even if recordSceneLoad changes in between.
  const bool counted = recordSceneLoad;
  if (counted) ++loadSceneCount;
  co_await request;
  if (counted) --loadSceneCount;
  auto* loaded = request->loadedAssetBundle();
  if (!loaded || !loaded->m_AssetBundle) {
    if (action) action(nullptr);
    CallScript(func, {});
    // An operation was obtained, so it is released on this failure path as well; the earlier exit
    // had none to release.
    ResourceLoaderManager::ReleaseLoadBundleAsyncOperation(request);
    co_return;
  }
  // Waits use `co_await req`: a lambda holding a reference inside a co_await operand is
  // destroyed twice by this compiler, which drops the reference early.
  Ref<OvyraEngine::AssetBundle> bundle = loaded->m_AssetBundle;
  std::vector<Ref<OvyraEngine::Object>> result;
  Ref<OvyraEngine::AssetBundleRequest> req;
  if (haveNames) {
    // Assets load one after another, and results keep the positions of the names: {"a", null, "b"}
    // gives three entries with null in the middle.
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i]) {
        result.emplace_back(nullptr);
        continue;
      }
      req = bundle->LoadAssetAsync(*names[i], type);
      co_await req;
      result.emplace_back(req->asset());
    }
  } else {
    req = bundle->LoadAllAssetsAsync(type);
    co_await req;
    for (const auto& a : req->allAssets()) result.emplace_back(a);
  }
  Objects arr(new OvyraEngine::ObjectArray(type, std::move(result)));
  if (action) action(arr);
  // The items are spread as arguments, so an empty result reaches the script just like a failed
  // load, with no arguments. The C++ action can tell them apart by the null array.
  CallScript(func, arr->items);
  // Released last, so the operation is held while both callbacks run.
  ResourceLoaderManager::ReleaseLoadBundleAsyncOperation(request);
}

// ---------------------------------------------------------------- atlases

void ResourceManager::LoadAtlasPrefab(const std::string& abName, const std::string& assetName, ListAction action) {
  Run(LoadAtlas(abName, {assetName}, std::move(action), nullptr, false));
}
void ResourceManager::LoadAtlasPrefab(const std::string& abName, std::vector<std::string> assetNames,
                                      ListAction action) {
  Run(LoadAtlas(abName, std::move(assetNames), std::move(action), nullptr, false));
}
void ResourceManager::LoadAtlasPrefab(const std::string& abName, const std::string& assetName, ScriptFunction func) {
  Run(LoadAtlas(abName, {assetName}, nullptr, std::move(func), false));
}
void ResourceManager::LoadAtlasPrefab(const std::string& abName, std::vector<std::string> assetNames,
                                      ScriptFunction func) {
  Run(LoadAtlas(abName, std::move(assetNames), nullptr, std::move(func), false));
}
void ResourceManager::LoadAtlasPrefabSync(const std::string& abName, const std::string& assetName,
                                          ListAction action) {
  // The final true asks for the synchronous route first; LoadAtlas still falls back to waiting if
  // that yields no bundle.
  Run(LoadAtlas(abName, {assetName}, std::move(action), nullptr, true));
}
void ResourceManager::LoadAtlasPrefabSync(const std::string& abName, std::vector<std::string> assetNames,
                                          ListAction action) {
  Run(LoadAtlas(abName, std::move(assetNames), std::move(action), nullptr, true));
}
void ResourceManager::LoadAtlasPrefabSync(const std::string& abName, const std::string& assetName,
                                          ScriptFunction func) {
  Run(LoadAtlas(abName, {assetName}, nullptr, std::move(func), true));
}
void ResourceManager::LoadAtlasPrefabSync(const std::string& abName, std::vector<std::string> assetNames,
                                          ScriptFunction func) {
  Run(LoadAtlas(abName, std::move(assetNames), nullptr, std::move(func), true));
}

namespace {
// The list as one script table from object name to object, given to func in a protected call.
void CallScriptTable(ResourceManager::ScriptFunction& func, const std::vector<Ref<EngineObject>>& list) {
  if (!func) return;
  lua_State* L = func->L();
  const int top = lua_gettop(L);
  lua_pushcfunction(L, LuaInterface::LuaErrorHandler);
  // The handler sits below the function and its table, because lua_pcall needs a stack index that
  // stays valid while it removes those two.
  const int handler = lua_gettop(L);
  func->push(L);
  lua_newtable(L);
  for (const auto& o : list) {
    // Objects are keyed by name, so when two share one, the later entry replaces the earlier. A
    // null object uses an empty name.
    const std::string name = o ? o->name() : std::string();
    lua_pushlstring(L, name.data(), name.size());
    Korvalith::KorvalithObject::pushVar(L, Ref<OvyraEngine::Object>(o));
    // At this point the key is at -2 and the value at -1, which puts the table at -3. The call
    // pops both, leaving the table on top for the next round.
    lua_rawset(L, -3);
  }
  lua_pcall(L, 1, 0, handler);
  func->Dispose();
  func.Reset();
  // Drops the handler and any error value left by lua_pcall. L was fetched at the start because
  // func is already empty here.
  lua_settop(L, top);
}
}  // namespace

Routine ResourceManager::LoadAtlas(std::string abName, std::vector<std::string> assetNames, ListAction action,
                                   ScriptFunction func, bool sync) {
  abName = ChangeLangResName(abName);
  Ref<OvyraEngine::AssetBundle> bundle;
  Ref<JustLoadOperation> request;
  bool counted = false;
  if (sync) {
    if (auto loaded = ResourceLoaderManager::LoadBundleSync(abName)) bundle = loaded->m_AssetBundle;
  }
  // Fixed before the asynchronous path can fill bundle, since the asset loop uses it to choose
  // between blocking and awaited loads.
  const bool syncBundle = static_cast<bool>(bundle);
  if (!syncBundle) {
    request = ResourceLoaderManager::LoadBundleAsync(abName);
    if (!request) {
      if (action) action(nullptr);
      CallScript(func, {});
      co_return;
    }
    // Counted before the wait, so atlas loads running at the same time enlarge the total. Bundles
    // obtained synchronously are not counted.
    ++loadFileCount;
    counted = recordSceneLoad;
    if (counted) ++loadSceneCount;
    co_await request;
    if (counted) --loadSceneCount;
    // Tested after the wait because EndNotify may have detached the view meanwhile. The step comes
    // before the bundle check, so failed loads advance progress too.
    if (loader) {
      ++finishFileCount;
      const float progress = loader->GetCurrentProgress() + 0.2f / static_cast<float>(loadFileCount);
      loader->SetProgress(progress);
      // With four loads started and three finished this gives 3 * 100 / 4 = 75, while the bar
      // moves by 0.2 / 4 = 0.05 for each finish.
      const int percent = finishFileCount < loadFileCount ? finishFileCount * 100 / loadFileCount : 100;
      loader->SetProcessNumOrText(progress, OvyraEngine::Format(Language::TipsStartGame, static_cast<float>(percent)));
    }
    if (auto* loaded = request->loadedAssetBundle()) bundle = loaded->m_AssetBundle;
    if (!bundle) {
      if (action) action(nullptr);
      CallScript(func, {});
      ResourceLoaderManager::ReleaseLoadBundleAsyncOperation(request);
      co_return;
    }
  }
  std::vector<Ref<EngineObject>> list;
  Ref<OvyraEngine::AssetBundleRequest> req;
  for (size_t i = 0; i < assetNames.size(); ++i) {
    if (syncBundle) {
      for (auto& o : bundle->LoadAssetWithSubAssets(assetNames[i])) list.push_back(o);
    } else {
      req = bundle->LoadAssetWithSubAssetsAsync(assetNames[i]);
      co_await req;
      for (const auto& o : req->allAssets()) list.push_back(o);
    }
  }
  // The action gets a pointer to a local list, valid only during the call; it must copy what it
  // wants to keep. An empty list is still non-null, unlike a failure.
  if (action) action(&list);
  CallScriptTable(func, list);
  // request is null when the bundle came synchronously, so there is no operation to release then.
  if (request) ResourceLoaderManager::ReleaseLoadBundleAsyncOperation(request);
}

// ---------------------------------------------------------------- loose files

void ResourceManager::LoadIcon(const std::string& path, ObjectAction action) {
  Run(LoaFile(path, ResourceType::Texture, std::move(action), nullptr));
}
void ResourceManager::LoadIcon(const std::string& path, ScriptFunction func) {
  Run(LoaFile(path, ResourceType::Texture, nullptr, std::move(func)));
}
void ResourceManager::LoadAudio(const std::string& path, bool isWav, ObjectAction action) {
  // The chosen type goes to the loader and also, as a number, into the language mapping of the
  // path.
  Run(LoaFile(path, isWav ? ResourceType::AudioClipWAV : ResourceType::AudioClipOGG, std::move(action), nullptr));
}
void ResourceManager::LoadAudio(const std::string& path, bool isWav, ScriptFunction func) {
  Run(LoaFile(path, isWav ? ResourceType::AudioClipWAV : ResourceType::AudioClipOGG, nullptr, std::move(func)));
}

Routine ResourceManager::LoaFile(std::string filePath, ResourceType type, ObjectAction action, ScriptFunction func) {
  filePath = ChangeLangDataResName(filePath, static_cast<int>(type));
  auto request = ResourceLoaderManager::LoadFileAsync(filePath, type);
  if (!request) {
    if (action) action(nullptr);
    // A file load that cannot start passes one null argument, whereas a failed bundle load passes
    // none.
    CallScript(func, {nullptr});
    co_return;
  }
  co_await request;
  // The object is forwarded without a test, so both callbacks must accept null.
  Ref<EngineObject> obj = request->GetObject();
  if (action) action(obj);
  CallScript(func, {obj});
}

void ResourceManager::LoadRes(const std::string& path, ScriptFunction func) {
  // The result goes nowhere but to the script, so without a function nothing is loaded.
  if (!func) return;
  Run(AsyncLoadRes(path, std::move(func)));
}

Routine ResourceManager::AsyncLoadRes(std::string path, ScriptFunction func) {
  auto asset = OvyraEngine::Resources::Load(path);
  // Unlike the other loads, a missing asset produces no call at all, so the script must not wait
  // for one.
  if (asset && func) func->call({Ref<OvyraEngine::Object>(asset)});
  // Nothing is awaited in this body; co_return is what makes it a coroutine that Run can start.
  co_return;
}

// ---------------------------------------------------------------- releases

std::string ResourceManager::ReleaseName(const std::string& abName) {
  // The candidates a load may have turned the name into; the one holding a request wins.
  const std::string candidates[] = {
      ChangeLangResName(abName),
      ChangeLangDataResName(abName, static_cast<int>(ResourceType::AudioClipOGG)),
      ChangeLangDataResName(abName, static_cast<int>(ResourceType::Texture)),
  };
  // Candidates equal to abName were left unmapped and are skipped. With the variant "xx",
  // "icons/a" may have become "xx/icons/a" as a bundle or "icons/xx/a" as a file, and the first
  // match in array order is used.
  for (const auto& c : candidates)
    if (c != abName && ResourceLoaderManager::IsAssetBundleDownloaded(ResourceLoaderManager::GetResMD5Name(c)))
      return c;
  // No variant matched, so the load is taken to have used the plain name.
  return abName;
}

void ResourceManager::UnloadAssetBundle(const std::string& abName, bool isThorough) {
  UnloadAssetBundleByRefCount(abName, isThorough, 1);
}

void ResourceManager::UnloadAssetBundleByRefCount(const std::string& abName, bool isThorough, int refCount) {
  // In simulation mode releases do nothing, whatever refCount says.
  if (SimulateAssetBundle) return;
  ResourceLoaderManager::UnloadResource(ReleaseName(abName), isThorough, refCount);
}

void ResourceManager::UnloadUnusedRes(float time) { Run(UnloadUnusedResEnumerator(time)); }

Routine ResourceManager::UnloadUnusedResEnumerator(float time) {
  co_await OvyraEngine::WaitForSeconds(time);
  // Headless: assets nothing references are freed with their last reference already.
  co_await OvyraEngine::NextFrame();
}

void ResourceManager::StartNotify(ILoadingProgress* view) {
  // Only the pointer is stored, so the view must stay alive until EndNotify. Atlas loads already
  // waiting will report to this view when they resume.
  loader = view;
  loadFileCount = 0;
  finishFileCount = 0;
}

void ResourceManager::EndNotify() {
  // Fills the bar whatever the counters say, and must come before the pointer is cleared.
  if (loader) loader->SetProgress(1);
  loader = nullptr;
}

// ---------------------------------------------------------------- language variants

std::string ResourceManager::ChangeLangResName(const std::string& InitabName) {
  const std::string spe = SpeRes();
  if (spe.empty()) return InitabName;
  const std::string candidate = OvyraEngine::Format("{0}/{1}", spe, InitabName);
  // The variant is used only if the loader knows it, looked up by its MD5 name. With "xx",
  // "ui/main" becomes "xx/ui/main" if present; otherwise the plain name is kept, so assets without
  // a variant still load.
  return ResourceLoaderManager::IsInResource(ResourceLoaderManager::GetResMD5Name(candidate)) ? candidate : InitabName;
}

std::string ResourceManager::ChangeLangDataResName(const std::string& InitabName, int rType) {
  const std::string spe = SpeRes();
  if (spe.empty()) return InitabName;
  auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text because the replacement contains the searched
    // prefix: "icons/" becomes "icons/xx/", and resuming at p would match it again without end.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
  };
  std::string candidate;
  if (InitabName.rfind(sDataIcons, 0) == 0) {
    if (sDataIconsZH.empty()) sDataIconsZH = OvyraEngine::Format("{0}{1}/", sDataIcons, spe);
    candidate = replaceAll(InitabName, sDataIcons, sDataIconsZH);
  } else if ((rType == 1 || rType == 2) && InitabName.rfind(sDataSounds, 0) == 0) {
    if (sDataSoundsZH.empty()) sDataSoundsZH = OvyraEngine::Format("{0}{1}/", sDataSounds, spe);
    candidate = replaceAll(InitabName, sDataSounds, sDataSoundsZH);
  } else {
    // Covers names outside both folders, and sound names requested with an rType other than 1 or
    // 2. Here the variant becomes the leading folder and is not inserted after the prefix.
    candidate = OvyraEngine::Format("{0}/{1}", spe, InitabName);
  }
  return ResourceLoaderManager::IsInResource(ResourceLoaderManager::GetResMD5Name(candidate)) ? candidate : InitabName;
}

}  // namespace OvyraExtend
