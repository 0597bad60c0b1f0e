/*
 * Keeps the loaded scenes as records with a number, a name and root objects, and fills a new
 * record by running the builder registered for its name. Calls that look up a scene first make
 * sure a start scene exists, as the list is empty at first and after a reset. Handles are looked
 * up anew on each use, so one whose record has gone finds nothing. The asynchronous load runs the
 * same activation as the immediate one, from a pumped step. The mutex guards the builders alone;
 * the scene list is used without a lock.
 */
#include "engine/scene/SceneManagement.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/detail/World.h"

namespace OvyraEngine::SceneManagement {

namespace {

struct SceneRecord {
  int handle;
  std::string name;
  bool loaded = true;
  std::vector<Ref<GameObject>> roots;  // what its builder made or was moved into it
};

struct State {
  std::map<std::string, SceneManager::Builder> builders;
  std::vector<SceneRecord> scenes;  // load order; the first holds untracked objects
  int nextHandle = 1;
  int active = 0;
  std::mutex mu;  // builders may be registered from set-up threads
};

State& S() {
  static State s;
  return s;
}

SceneRecord* Find(int handle) {
  for (auto& r : S().scenes)
    if (r.handle == handle) return &r;
  return nullptr;
}

SceneRecord* FindByName(const std::string& name) {
  for (auto& r : S().scenes)
    if (r.name == name) return &r;
  return nullptr;
}

// Does nothing while a record exists, so it can be called freely. The start scene gets no roots of
// its own; its objects are found as untracked ones.
void EnsureStartScene() {
  auto& s = S();
  if (!s.scenes.empty()) return;
  s.scenes.push_back({s.nextHandle++, ::OvyraEngine::SceneManager::activeSceneName(), true, {}});
  s.active = s.scenes.front().handle;
}

bool Tracked(const GameObject* g) {
  for (auto& r : S().scenes)
    for (auto& o : r.roots)
      if (o.Get() == g) return true;
  return false;
}

std::vector<Ref<GameObject>> Build(const std::string& name) {
  // The builder is copied out under the lock and run after its release, so a builder can itself
  // register or load scenes without locking the mutex twice.
  SceneManager::Builder b;
  {
    std::lock_guard lk(S().mu);
    auto it = S().builders.find(name);
    if (it != S().builders.end()) b = it->second;
  }
  if (!b) return {};
  try {
    return b();
  } catch (const std::exception& e) {
    Debug::LogError("Scene " + name + ": " + ExceptionText(e));
    return {};
  }
}

// Every top-level object not kept across loads goes at the end of this frame.
void UnloadAll() {
  for (auto& g : World::S().objects)
    if (g->IsAlive() && g->transform() && !g->transform()->parent() && !g->IsPersistent())
      EngineObject::Destroy(g.Get());
  S().scenes.clear();
}

Scene Activate(const std::string& name, LoadSceneMode mode) {
  EnsureStartScene();
  auto& s = S();
  // Unloading comes before Build, since it walks the world's top-level objects and would otherwise
  // take the new scene's objects too.
  if (mode == LoadSceneMode::Single) UnloadAll();
  SceneRecord rec{s.nextHandle++, name, true, {}};
  s.scenes.push_back(std::move(rec));
  int handle = s.scenes.back().handle;
  auto roots = Build(name);  // may load further scenes: look the record up again after
  if (auto* r = Find(handle)) r->roots = std::move(roots);
  if (mode == LoadSceneMode::Single) {
    s.active = handle;
    World::S().sceneName = name;
  }
  return Scene{handle};
}

class SceneOperation final : public AsyncOperation {
 public:
  // Each pumped call counts left down; the last runs finish before Complete, so the work is done
  // when the operation says so. With frames 3 the calls give 0.3, 0.6, then finish; with 1 the
  // first call finishes.
  void Run(std::function<void()> finish, int frames) {
    auto left = std::make_shared<int>(frames);
    Pump([this, left, finish = std::move(finish), frames]() {
      if (--*left > 0) {
        SetProgress(0.9f * static_cast<float>(frames - *left) / static_cast<float>(frames));
        return false;
      }
      finish();
      Complete();
      return true;
    });
  }
};

}  // namespace

// Tests the number alone: a handle to an unloaded scene still counts as valid, and isLoaded tells
// the two apart.
bool Scene::IsValid() const { return handle != 0; }

bool Scene::isLoaded() const {
  EnsureStartScene();
  auto* r = Find(handle);
  return r && r->loaded;
}

std::string Scene::name() const {
  EnsureStartScene();
  auto* r = Find(handle);
  return r ? r->name : std::string();
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
  EnsureStartScene();
  std::vector<Ref<GameObject>> out;
  auto* r = Find(handle);
  if (!r) return out;
  for (auto& g : r->roots)
    if (Alive(g) && !g->transform()->parent()) out.push_back(g);
  // The first record also answers for live, unparented, non-persistent objects that no record
  // lists.
  if (r == &S().scenes.front())
    for (auto& g : World::S().objects)
      if (g->IsAlive() && g->transform() && !g->transform()->parent() && !g->IsPersistent() && !Tracked(g.Get()))
        out.push_back(g);
  return out;
}

void SceneManager::RegisterScene(std::string name, Builder builder) {
  std::lock_guard lk(S().mu);
  S().builders[std::move(name)] = std::move(builder);
}

void SceneManager::UnregisterScene(const std::string& name) {
  std::lock_guard lk(S().mu);
  S().builders.erase(name);
}

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return Activate(name, mode); }

Ref<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  Ref<SceneOperation> op(new SceneOperation());
  op->Run([name, mode] { Activate(name, mode); }, 3);
  return op;
}

Ref<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  EnsureStartScene();
  auto* r = FindByName(name);
  if (!r || S().scenes.size() < 2) return nullptr;
  // The number is kept rather than r, because loads made before the step runs can move or drop the
  // records.
  int handle = r->handle;
  r->loaded = false;  // no longer found by name, not activatable
  for (auto& g : r->roots)
    if (Alive(g)) EngineObject::Destroy(g.Get());
  Ref<SceneOperation> op(new SceneOperation());
  op->Run(
      [handle] {
        auto& s = S();
        s.scenes.erase(std::remove_if(s.scenes.begin(), s.scenes.end(), [&](auto& x) { return x.handle == handle; }),
                       s.scenes.end());
        if (s.active == handle && !s.scenes.empty()) s.active = s.scenes.front().handle;
      },
      1);
  // The active role passes to the first scene still loaded, without waiting for the step to drop
  // the record.
  auto& s = S();
  if (s.active == handle)
    for (auto& x : s.scenes)
      if (x.loaded) {
        s.active = x.handle;
        break;
      }
  return op;
}

bool SceneManager::SetActiveScene(Scene scene) {
  EnsureStartScene();
  auto* r = Find(scene.handle);
  if (!r || !r->loaded) return false;
  S().active = r->handle;
  return true;
}

Scene SceneManager::GetActiveScene() {
  EnsureStartScene();
  return Scene{S().active};
}

Scene SceneManager::GetSceneByName(const std::string& name) {
  EnsureStartScene();
  for (auto& r : S().scenes)
    if (r.loaded && r.name == name) return Scene{r.handle};
  return Scene{};
}

int SceneManager::sceneCount() {
  EnsureStartScene();
  return static_cast<int>(std::count_if(S().scenes.begin(), S().scenes.end(), [](auto& r) { return r.loaded; }));
}

Scene SceneManager::GetSceneAt(int index) {
  EnsureStartScene();
  int i = 0;
  // Positions count loaded scenes only: with loaded, unloading, loaded, index 1 is the third
  // record. An index out of range gives handle 0.
  for (auto& r : S().scenes)
    if (r.loaded && i++ == index) return Scene{r.handle};
  return Scene{};
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
  EnsureStartScene();
  auto* to = Find(scene.handle);
  if (!Alive(go) || !to || !to->loaded || go->transform()->parent()) return;
  // Removing it from each record first keeps the object in one scene's roots at most; the pointer
  // in to stays good because only the roots lists change.
  for (auto& r : S().scenes) std::erase_if(r.roots, [&](auto& o) { return o.Get() == go; });
  to->roots.emplace_back(go);
}

// nextHandle is left running, so a handle from before the reset cannot match a scene made later.
void SceneManager::Reset() {
  auto& s = S();
  s.scenes.clear();
  s.active = 0;
}
static const bool kSceneManagementResetRegistered =
    ProcessState::OnReset("scene manager", ProcessState::Layer::Engine, &SceneManager::Reset);

}  // namespace OvyraEngine::SceneManagement
