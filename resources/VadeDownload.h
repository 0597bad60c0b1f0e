#pragma once
// One download worker: a native downloader and the thread that runs its jobs. The main
// thread hands a job over with DownloadFile; the worker reports progress and the end of the
// job through its handlers, on its own thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Object.h"

namespace OvyraExtend::Game::ResourceLoader {

class VadeDownload {
 public:
  using CompletedHandler = std::function<void(OvyraEngine::Object* userData, bool error, const std::string& errorMsg)>;
  using ProgressHandler = std::function<void(OvyraEngine::Object* userData, uint32_t received, uint32_t total)>;

  explicit VadeDownload(int timeoutInSec);
  ~VadeDownload();
  VadeDownload(const VadeDownload&) = delete;
  VadeDownload& operator=(const VadeDownload&) = delete;

  // False while a job is running. The worker's thread starts with its first job. maxBytes:
  // the largest body the job may write (0: any); a longer one fails the job.
  bool DownloadFile(const std::string& url, const std::string& savePath, OvyraEngine::Ref<OvyraEngine::Object> userData,
                    int64_t maxBytes = 0);
  bool isFree();
  // Cancels the current job (it ends as an error), ends the thread and frees the native
  // downloader; returns promptly also while a transfer is stalled.
  void Dispose();
  int index() const { return m_nIndex; }
  bool HasThread() const { return m_Thread.joinable(); }

  CompletedHandler OnComplete;
  ProgressHandler OnProgress;

  // "C:/..." style URLs are local files, copied without the native downloader.
  static bool IsLocalDrivePath(const std::string& url);

 private:
  void DownLoadThreadProc();
  void downloadLocalFile(const std::string& url, const std::string& savePath);
  void addToLoaderList();
  static VadeDownload* getLoader(intptr_t index);
  static void DLOnComplete(void* userData);
  static void DLOnProgress(void* userData, uint32_t received, uint32_t total);
  static void DLOnError(void* userData, const char* message);

  std::mutex m_JobLock;  // the job fields below, between the main thread and the worker
  std::condition_variable m_JobCv;
  std::string m_sURL;  // empty: idle
  std::string m_sSavePath;
  int64_t m_nMaxBytes = 0;
  OvyraEngine::Ref<OvyraEngine::Object> m_DownloadUserData;
  void* m_pDLPtr = nullptr;
  std::thread m_Thread;
  int m_nIndex = -1;
  bool m_boDisposed = false;
  // Worker thread only, during a job.
  bool m_boError = false;
  std::string m_sError;
  OvyraEngine::Object* m_CurrentUserData = nullptr;
};

}  // namespace OvyraExtend::Game::ResourceLoader
