#pragma once
// The download scheduler: queues files for the resource server, runs them on the
// VadeDownload workers, retries failures and hands each finished file back once, on the
// main thread, from its per-frame update.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "resources/DownloadNotify.h"
#include "resources/VadeDownload.h"

namespace OvyraExtend::Game::ResourceLoader {

class Download : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(Download)
 public:
  class ReqInfo : public OvyraEngine::Object {
   public:
    std::string url;       // relative to the host
    std::string saveName;  // file name in the cache directory
    uint32_t crcValue = 0;  // handed back to the manager
    // CRC-32 the file must have (the version-list entry's); 0: not checked.
    uint32_t expectedCrc = 0;
    bool isError = false;
    int tryTimes = 0;
    std::string savePath;
    std::mutex locked;  // notify, lastBytesReceived and isPreload against the worker
    uint64_t lastBytesReceived = 0;
    OvyraEngine::Ref<DownloadNotify> notify;
    uint32_t totalSize = 0;
    bool isPreload = false;
    bool isStartByPreload = false;
    bool isDownloadLaunchedByPreload = false;
    bool isLodingStarted = false;
    std::string errorMsg;
  };
  using OneDone = std::function<void(ReqInfo&)>;

  // The single scheduler, on its own persistent scene object "Download".
  static Download* instance();
  // Destroys the scheduler's scene object (its workers end) and forgets it.
  static void Dispose();

  // outputPath: the cache directory; empty takes the loader's.
  void Init(const std::string& host, int maxLoading, int maxTryCount, OneDone oneDone, int maxPreLoadingCount,
            const std::string& outputPath = {});
  // True only when a new request was queued. expectedCrc: see ReqInfo (0 falls back to crcValue).
  bool addToLoadQueue(const std::string& url, const std::string& path, uint32_t crcValue,
                      OvyraEngine::Ref<DownloadNotify> notify, uint32_t totalSize, bool preload,
                      uint32_t expectedCrc = 0);

  static bool WatiForPlayerSure();
  static void SetWatiForPlayerSure(bool on);
  static void CheckCreateFilePathDirectory(const std::string& filePath);

  int maxPreLoadingCount = 2;
  int maxLoading() const { return maxLoading_; }
  int maxTryCount() const { return maxTryCount_; }
  int progressPercentage = 0;
  int currentPreloadingCount() const { return currentPreloading; }
  const std::vector<std::unique_ptr<VadeDownload>>& workers() const { return webClients; }
  const std::string& outputPath() const { return m_sOutputPath; }

  // One scheduler step; the engine runs it every frame.
  void Step();

 protected:
  void Update() override { Step(); }
  void OnDestroy() override;

 private:
  void Append(const OvyraEngine::Ref<ReqInfo>& req);
  bool CheckLoad(const OvyraEngine::Ref<ReqInfo>& req);
  VadeDownload* GetFree();
  void OnDownloadProgressChanged(OvyraEngine::Object* userData, uint32_t received, uint32_t total);
  void OnDownloadFileCompleted(OvyraEngine::Object* userData, bool error, const std::string& errorMsg);
  void OnFileDown(ReqInfo& req, bool error);
  static void TakeBackProgress(ReqInfo& req);

  int currentPreloading = 0;
  std::vector<std::unique_ptr<VadeDownload>> webClients;
  OneDone m_funcOnOneDone;
  std::string m_sOutputPath;
  std::string m_sHost;
  std::unordered_map<std::string, OvyraEngine::Ref<ReqInfo>> m_DictPreDownloadings;
  std::mutex m_QueueDoneLock;
  std::list<OvyraEngine::Ref<ReqInfo>> m_QueueDone;
  std::list<OvyraEngine::Ref<ReqInfo>> m_QueueWaiting;
  std::list<OvyraEngine::Ref<ReqInfo>> m_QueuePreLoad;
  int maxLoading_ = 0;
  int maxTryCount_ = 0;
};

}  // namespace OvyraExtend::Game::ResourceLoader
