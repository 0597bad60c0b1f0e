#pragma once
// The game manager: the staged start-up routine that takes the client from an empty scene
// to the scripts' Main (GameManager.cpp), the preload and tuning steps of that routine
// (GameManagerPreload.cpp), and the client-wide caches and services.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/GlobalDataProvider.h"
#include "framework/Manager.h"
#include "ui/MsgBox.h"
#include "app/ViewLoader.h"
#include "app/GameCaches.h"
#include "engine/Routine.h"
#include "resources/ResHelper.h"

namespace OvyraExtend {

// Function types of the start-up's loads and preload jobs.
namespace Actions {
template <class T>
using BoolAction = std::function<bool(const T&)>;
template <class T>
using IEnumeratorAction = std::function<OvyraEngine::Routine(const T&)>;
}  // namespace Actions

// Row of "configs/ResourcesDownLoad/PreMiniDownload.csv".
struct PathData {
  std::string Path;
  static const CSVFieldTable<PathData>& CSVFields();
};

class GameManager : public Manager {
  OVYRA_TYPE(GameManager)
 public:
  // ===== Start-up routine (GameManager.cpp) =====
  ViewLoader viewLoader;
  OvyraEngine::Ref<ResHelper> resHelper;
  std::vector<std::string> preMinLoadPaths;
  uint64_t startTime = 0;
  bool mainFinish = false;
  bool threadFinish = false;
  static inline bool initialize = false;

  OvyraEngine::Routine InitializeAssetBundleManager();
  OvyraEngine::Routine LoadResources();
  void loadPreMinDownLoadPaths();
  void OnMainFinish();
  void OnThreadFinish();
  void processLoadState();
  void OnResourceInited();
  void OnInitialize();
  OvyraEngine::Ref<OvyraEngine::EngineObject> AssetDelegate(const std::string& path, const OvyraEngine::Type* type);
  static bool GetAssetInfo(const std::string& path, std::string& bundleName, std::string& assetName);
  void DownloadError(const std::string& md5Name);

  // Pieces of the version check, kept apart so they can be checked on their own.
  // MD5 twice over key + time + random, each digest in lower case.
  static std::string VersionSign(const std::string& key, int64_t timeStamp, int32_t nRandom);
  // Version names go into a file name: letters, digits, '.', '_' and '-' only, not empty.
  static bool IsSafeVersionName(const std::string& name);
  // Bounds of the version check's answers: a version name and the whole answer body.
  static constexpr size_t kVersionNameLimit = 64;
  static constexpr uint64_t kVersionAnswerLimit = 512;
  // Divisor and unit of the download sizes shown: 1048576 "M", 1024 "KB" or 1 "B".
  static void SizeDisplay(int64_t total, int32_t& nScaleParam, std::string& unit);

  // Bounds of the start-up waits that the network or a lost download could leave open.
  static inline float versionRequestTimeout = 15;  // seconds of real time per request
  static inline float downloadStallTimeout = 60;   // seconds without progress
  static inline float retryDelay = 2;              // seconds between silent retries
  static inline float scriptStartTimeout = 60;     // seconds the join waits for the scripts

  // What the start-up is doing now, for the client's own checks and tests.
  enum class StartupState { Idle, Running, Stopped, Failed, Finished };
  StartupState startupState() const { return startupState_; }
  // The box a start-up failure shows, null when none is open.
  MsgBox* failureBox() const { return failureBox_.Get(); }

  // ===== Preload and tuning values (GameManagerPreload.cpp) =====
  int32_t preloadHeadTitleCount = 60;
  int32_t preloadTalkControlCount = 10;
  int32_t preloadPanelFloatTipCount = 60;
  int32_t preloadDefaultMonModelCount = 10;
  int32_t preloadPlayerModelCacheCount = 5;

  OvyraEngine::Routine ProcessPreLoad(ViewLoader* loader);
  OvyraEngine::Routine LoadPlayerDefaultModel(const PreLoadInfo& info);
  OvyraEngine::Routine LoadMonsterDefaultModel(const PreLoadInfo& info);
  OvyraEngine::Routine LoadCommonPrefab(const PreLoadInfo& info);
  OvyraEngine::Routine LoadCommonSprite(const PreLoadInfo& info);
  OvyraEngine::Routine LoadCommonTexture(const PreLoadInfo& info);
  OvyraEngine::Routine LoadCommonEffect(const PreLoadInfo& info);
  // The tuning values of the global table, then quality and effects.
  void ApplyTuningValues();
  // A preload job that has not ended after this long is given up (seconds of real time).
  static inline float preloadJobTimeout = 30;

  // ===== Caches and services (GameCaches.cpp) =====
  GameCaches caches{this};
  OvyraEngine::Ref<OvyraEngine::Sprite> GetSprite(const std::string& bundle, const std::string& name) const {
    return caches.GetSprite(bundle, name);
  }
  OvyraEngine::Ref<OvyraEngine::Texture2D> GetTexture(const std::string& bundle) const {
    return caches.GetTexture(bundle);
  }
  OvyraEngine::Ref<OvyraEngine::GameObject> GetPrefabObject(const std::string& bundle, const std::string& name) {
    return caches.GetPrefabObject(bundle, name);
  }
  void PutPrefabObject(const std::string& bundle, const std::string& name, OvyraEngine::GameObject* obj, int32_t limit) {
    caches.PutPrefabObject(bundle, name, obj, limit);
  }
  void SetViewProgress(float progress) { viewLoader.SetProgress(progress); }
  void SetViewLoaderAutoRemove() { viewLoader.SetAutoRemove(); }
  void StartLoadViewLoaderBg(const std::string& file, GameCaches::TextureCallback cb) {
    caches.StartLoadViewLoaderBg(file, std::move(cb));
  }
  void StartLoadPicFromURL(const std::string& url, GameCaches::TextureCallback cb) {
    caches.StartLoadPicFromURL(url, std::move(cb));
  }
  int64_t GetMemSize() { return caches.GetMemSize(); }

 protected:
  void Awake() override;
  void Start() override;
  // The loading view and the caches' per-frame part; a script start that failed is shown.
  void Update() override;
  void OnDestroy() override;

 private:
  // The signed version check with its fallback, retries and box; *proceed tells whether a
  // version list name was set and loading goes on.
  OvyraEngine::Routine CheckVersion(std::string assetBundleServerURLContent, bool* proceed);
  // A failure box is up: the routine goes no further and the scripts are not started.
  bool Halted() const { return startupState_ == StartupState::Failed; }
  // The retry/quit box of the version check and the version list; *quit tells which.
  OvyraEngine::Routine AskRetry(std::string text, bool* quit);
  // Shows a failure box whose buttons both quit; start-up stops.
  void FailStartup(const std::string& title, const std::string& text);
  // One step-log line "-=--- cost time {0}, {1}".
  static void StepLog(const std::string& name, uint64_t cost);

  StartupState startupState_ = StartupState::Idle;
  bool scriptsStarted_ = false;
  double mainFinishedAt_ = 0;
  OvyraEngine::Ref<OvyraEngine::Coroutine> startup_;
  OvyraEngine::Ref<MsgBox> failureBox_;
};

}  // namespace OvyraExtend
