#pragma once
// Streams the parts of a world scene: 30 x 30 unit cells whose ground ("Group_x_y") and
// effects ("Effect_x_y") are bundles of their own. The 3 x 3 cells round the streaming
// centre are kept placed; cells that leave that block are released 10 s later. Placing is
// spread over frames under a 5 ms budget and waits while a plot plays.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "resources/DownloadNotify.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/core/Boxed.h"

namespace OvyraExtend {

// On the scene's "Map" root: cells with x >= MaxGridX or y >= MaxGridY have no parts.
class SceneGridInfo : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(SceneGridInfo)
 public:
  uint32_t GridSize = 30;
  int32_t MaxGridX = -1;
  int32_t MaxGridY = -1;
};

// Baked lighting of a scene part: each listed renderer that still exists takes its light map
// index and scale-offset when the part is made.
struct RendererInfo {
  OvyraEngine::Ref<OvyraEngine::Renderer> Target;
  std::string TargetPath;  // from a template: the renderer's object below the component's, found on waking
  int32_t LightmapIndex = -1;
  OvyraEngine::Vector4 LightmapOffsetScale{1, 1, 0, 0};
};

class SceneGroupInfo : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(SceneGroupInfo)
 public:
  std::vector<RendererInfo> RendererList;
  void Apply();

 protected:
  void Awake() override { Apply(); }
};

namespace Common::Scene {
// The same component under the common scene namespace.
class SceneGroupInfo final : public OvyraExtend::SceneGroupInfo {
  OVYRA_TYPE(SceneGroupInfo)
};
}  // namespace Common::Scene

struct NodeInfo {
  OvyraEngine::Ref<OvyraEngine::GameObject> Obj;
  OvyraEngine::Ref<OvyraEngine::GameObject> Effect;
  bool ReadyForRelease = false;
  float ReleaseTime = 0;
  std::string Name;
  std::string Path;
  std::string EffectName;
  std::string EffectPath;
  // A requested part that failed to load, or whose request went unanswered too long, counts
  // as placed for the readiness test so that a scene switch always ends.
  bool mapPending = false, effectPending = false;
  bool mapFailed = false, effectFailed = false;
  double mapRequestedAt = 0, effectRequestedAt = 0;  // real seconds
};

struct ReadyInfo {
  OvyraEngine::Ref<OvyraEngine::Object> gameObj;
  NodeInfo* node = nullptr;  // valid while the slot of (x, y) still holds it
  int x = 0, y = 0;
  std::string path;
  bool mapNode = true;
};

struct ReleaseInfo {
  int x = 0, y = 0;
  NodeInfo* current = nullptr;
};

class CustomSceneManager : public Manager {
  OVYRA_TYPE(CustomSceneManager)
 public:
  static constexpr int MaxGrid = 50;
  static constexpr int GridSize = 30;
  static constexpr float ReleaseTime = 10.0f;
  static constexpr int tOffset[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // Real seconds a part request may stay unanswered before the readiness test gives up on it.
  static constexpr double RequestTimeout = 30.0;
  // Real seconds of placing per frame (at least one part is placed).
  static constexpr double PlaceBudget = 0.005;

  using PartResult = std::function<void(const OvyraEngine::Ref<OvyraEngine::ObjectArray>&)>;
  // The asset loads; unset, the resource manager's LoadPrefab and UnloadAssetBundle.
  std::function<void(const std::string& bundle, const std::string& asset, PartResult done)> loadPart;
  std::function<void(const std::string& bundle)> unloadPart;

  CustomSceneManager();
  ~CustomSceneManager() override;

  void Initialize() override;
  void Uninitialize() override;
  static void ClearMemoryProc();

  const std::optional<std::string>& GetSceneName() const { return _sceneName; }
  void SetSceneName(const std::optional<std::string>& name);
  // The notification is taken for the scripts' form and not read: parts load from the package.
  void SetPosition(float x, float z, OvyraEngine::Ref<Game::ResourceLoader::DownloadNotify> notify = nullptr);
  bool CheckNodesReady(float x, float z);
  void Release();
  static OvyraEngine::GameObject* FindIncludeInactive(OvyraEngine::GameObject* root, const std::string& name);

  NodeInfo* NodeAt(int x, int y) { return Valid(x, y) ? Nodes[Slot(x, y)].get() : nullptr; }
  int currentGridX() const { return _currentGridX; }
  int currentGridY() const { return _currentGridY; }
  size_t ReadyCount() const { return readyInfos.size(); }
  size_t ReleaseCount() const { return releaseInfos.size(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  static bool Valid(int x, int y) { return x >= 0 && y >= 0 && x < MaxGrid && y < MaxGrid; }
  static size_t Slot(int x, int y) { return static_cast<size_t>(x) * MaxGrid + static_cast<size_t>(y); }
  bool HasParts(int x, int y) const;
  bool CellOf(float x, float z, int& cx, int& cy) const;
  void InitMapInfo();
  void MaskForRelease(int x, int y);
  void LoadNodes(int x, int y);
  void ReleaseNodes(int x, int y);
  void checkRelease(bool force);
  void Request(int x, int y, bool mapPart, const std::string& asset);
  void OnLoaded(int x, int y, bool mapPart, const std::optional<std::string>& sceneAtRequest, const std::string& bundle,
                const OvyraEngine::Ref<OvyraEngine::ObjectArray>& objs);
  void LoadReadyInfo(ReadyInfo& r);
  void _releaseNode(NodeInfo& n);
  void Unload(const std::string& bundle);
  OvyraEngine::GameObject* EffectPart(const std::string& name) const;
  bool PartReady(NodeInfo& n, bool mapPart, double now);

  std::optional<std::string> _sceneName;
  std::array<std::unique_ptr<NodeInfo>, MaxGrid * MaxGrid> Nodes;
  int _currentGridX = -1, _currentGridY = -1;
  OvyraEngine::Ref<OvyraEngine::GameObject> mapNode;
  OvyraEngine::Ref<SceneGridInfo> sceneGridInfo;
  OvyraEngine::Ref<OvyraEngine::GameObject> effectNode;
  std::vector<ReadyInfo> readyInfos;
  std::vector<ReleaseInfo> releaseInfos;
  bool mapMissingLogged_ = false;
  // Callbacks that outlive the manager find this cleared.
  std::shared_ptr<CustomSceneManager*> self_;
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline CustomSceneManager* registered_ = nullptr;
};

}  // namespace OvyraExtend
