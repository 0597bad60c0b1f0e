// The resource manager's scene loads and background pre-download, as the scripts call them.
#include "engine/Time.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "resources/ResourceManager.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

using OvyraEngine::Box;
using OvyraEngine::Object;
using OvyraEngine::Ref;

namespace {

// Calls the script function; `last` releases it afterwards (a completion is called once).
void CallScript(ResourceManager::ScriptFunction& func, const std::vector<Ref<Object>>& args, bool last) {
  // An empty handle means the script gave no callback. A handle reset by an earlier call with
  // `last` ends here too, so a second completion does nothing.
  if (!func) return;
  try {
    func->call(args);
  } catch (const std::exception& e) {
    // A script error that arrives as a std::exception is logged and stops here. It does not unwind
    // into the routine that reported, and the release below still runs after a throwing call.
    OvyraEngine::Debug::LogError(OvyraEngine::ExceptionText(e));
  }
  if (last) {
    func->Dispose();
    func.Reset();
  }
}

// A null function gives a null Progress, not a wrapper around nothing, so the switcher's `if
// (progressFunc)` tests can skip the report. The lambda keeps its own handle and passes `last` as
// false, because progress is reported many times.
SceneSwitcher::Progress ProgressOf(ResourceManager::ScriptFunction f) {
  if (!f) return nullptr;
  return [f](double v) mutable { CallScript(f, {Box(v)}, false); };
}

}  // namespace

void ResourceManager::Update() { preDownload_.Update(OvyraEngine::Time::time()); }

void ResourceManager::LoadScene(const std::string& sceneAssetBundle, uint32_t configId, const std::string& sceneName,
                                const std::string& mateSceneName, float x, float y, ScriptFunction func,
                                ScriptFunction progressFunc) {
  sceneSwitcher_.LoadScene(
      sceneAssetBundle, configId, sceneName, mateSceneName, x, y,
      [func](bool ok, bool same) mutable { CallScript(func, {Box(ok), Box(same)}, true); },
      ProgressOf(std::move(progressFunc)));
}

void ResourceManager::LoadUIScene(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName,
                                  ScriptFunction func, ScriptFunction progressFunc) {
  // Passing true makes this an additive load: the UI scene joins the world scene, and the switcher
  // keeps a record of it for reuse.
  LoadUISceneAdd(sceneId, sceneAssetBundle, sceneName, std::move(func), std::move(progressFunc), true);
}

void ResourceManager::LoadUISceneAdd(int sceneId, const std::string& sceneAssetBundle, const std::string& sceneName,
                                     ScriptFunction func, ScriptFunction progressFunc, bool isAdd) {
  sceneSwitcher_.LoadUISceneAdd(
      sceneId, sceneAssetBundle, sceneName,
      [func](const Ref<OvyraEngine::GameObject>& root, bool loaded) mutable {
        CallScript(func, {Box(root), Box(loaded)}, true);
      },
      ProgressOf(std::move(progressFunc)), isAdd);
}

void ResourceManager::UnloadUIScene(int sceneId, const std::string& sceneName, bool bClearCache) {
  sceneSwitcher_.UnloadUIScene(sceneId, sceneName, bClearCache);
}

void ResourceManager::AppLoadScene(const std::string& sceneName, ScriptFunction func) {
  sceneSwitcher_.AppLoadScene(sceneName, [func](int v) mutable { CallScript(func, {Box(v)}, true); });
}

void ResourceManager::LoadOriginalScene(const std::string& sceneName, ScriptFunction func, ScriptFunction progressFunc) {
  // The script gets one boolean here, since a built-in scene has no same-scene case to tell apart.
  sceneSwitcher_.LoadOriginalScene(
      sceneName, [func](bool ok) mutable { CallScript(func, {Box(ok)}, true); }, ProgressOf(std::move(progressFunc)));
}

void ResourceManager::UnloadCurScene() { sceneSwitcher_.UnloadCurScene(); }
void ResourceManager::UnloadCurrSceneAB() { sceneSwitcher_.UnloadCurrSceneAB(); }
bool ResourceManager::NeedFreeMemoryWhenSwitchScene() { return sceneSwitcher_.NeedFreeMemoryWhenSwitchScene(); }

}  // namespace OvyraExtend
