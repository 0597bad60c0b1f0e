#pragma once
// Scenes by name: loaded alone (every other scene's objects go, those kept across loads
// stay) or added beside the loaded ones, asynchronously over a few frames with progress,
// one of them active, and unloaded again. Headless: a scene's content comes from the
// builder registered under its name; a scene without one loads empty.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/bundle/AssetBundle.h"

namespace OvyraEngine::SceneManagement {

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

class SceneManager;

// A handle to a loaded (or once loaded) scene; handle 0 is no scene.
struct Scene {
  int handle = 0;
  bool IsValid() const;
  bool isLoaded() const;
  std::string name() const;
  // Its top-level objects that are still alive.
  std::vector<Ref<GameObject>> GetRootGameObjects() const;
  bool operator==(const Scene& o) const { return handle == o.handle; }
};

class SceneManager {
 public:
  // Makes the scene's top-level objects; called when the scene is activated.
  using Builder = std::function<std::vector<Ref<GameObject>>()>;
  static void RegisterScene(std::string name, Builder builder);
  static void UnregisterScene(const std::string& name);

  // At once.
  static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Rises to 0.9 over the next frames, then the scene is activated and the operation done.
  static Ref<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects; null when no scene of that name is loaded, or when it is the
  // only one (a scene is always loaded).
  static Ref<AsyncOperation> UnloadSceneAsync(const std::string& name);

  // False for a scene that is not loaded.
  static bool SetActiveScene(Scene scene);
  static Scene GetActiveScene();
  // The loaded scene of that name; an invalid handle when none.
  static Scene GetSceneByName(const std::string& name);
  static int sceneCount();
  static Scene GetSceneAt(int index);
  // Detaches a top-level object from its scene and puts it into another loaded one.
  static void MoveGameObjectToScene(GameObject* go, Scene scene);
  // Back to the one start scene; registered builders stay (tests, restarts).
  static void Reset();
};

}  // namespace OvyraEngine::SceneManagement
