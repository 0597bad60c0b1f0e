/*
 * Runs downloads on a worker thread, one job at a time per object, copying drive-path files itself
 * and passing other URLs to a native downloader. DownloadFile stores the job under m_JobLock,
 * DownLoadThreadProc picks it up, and the URL stays set until the handlers have run, so a
 * non-empty URL doubles as the busy mark. Native callbacks carry a slot index instead of an object
 * pointer; getLoader turns it back into the worker through a process-wide list. Dispose must join
 * the thread before it frees the downloader and gives up the slot.
 */
#include "resources/VadeDownload.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/TextFormat.h"
#include "interop/Vade.h"

namespace OvyraExtend::Game::ResourceLoader {

namespace {
std::mutex s_listLock;
std::vector<VadeDownload*> s_downloaderList;  // slot index -> worker; slots may be empty
std::once_flag s_staticCBSet;
}  // namespace

VadeDownload::VadeDownload(int timeoutInSec) {
  std::call_once(s_staticCBSet, [] {
    static const Vade::VadeDLCallbacks cb{&VadeDownload::DLOnComplete, &VadeDownload::DLOnProgress,
                                          &VadeDownload::DLOnError};
    Vade::Vade_DL_SetCallbacks(cb);
  });
  addToLoaderList();
  m_pDLPtr = Vade::Vade_DL_Create(reinterpret_cast<void*>(static_cast<intptr_t>(m_nIndex)), timeoutInSec);
}

VadeDownload::~VadeDownload() { Dispose(); }

void VadeDownload::addToLoaderList() {
  std::lock_guard lk(s_listLock);
  // Empty slots are reused from the end, and the list never shrinks, so an index stays valid while
  // its worker holds it: with slots {A, empty, empty} the next worker gets index 2.
  for (int i = static_cast<int>(s_downloaderList.size()) - 1; i >= 0; --i) {
    if (!s_downloaderList[i]) {
      s_downloaderList[i] = this;
      m_nIndex = i;
      return;
    }
  }
  s_downloaderList.push_back(this);
  m_nIndex = static_cast<int>(s_downloaderList.size()) - 1;
}

VadeDownload* VadeDownload::getLoader(intptr_t index) {
  std::lock_guard lk(s_listLock);
  if (index < 0 || index >= static_cast<intptr_t>(s_downloaderList.size())) return nullptr;
  return s_downloaderList[index];
}

bool VadeDownload::IsLocalDrivePath(const std::string& url) {
  return url.size() > 2 && url[1] == ':' && url[2] == '/';
}

bool VadeDownload::isFree() {
  std::lock_guard lk(m_JobLock);
  return m_sURL.empty() && !m_boDisposed;
}

bool VadeDownload::DownloadFile(const std::string& url, const std::string& savePath,
                                OvyraEngine::Ref<OvyraEngine::Object> userData, int64_t maxBytes) {
  {
    std::lock_guard lk(m_JobLock);
    // An empty URL must be refused, since it would leave the worker idle with its other job fields
    // filled.
    if (!m_sURL.empty() || m_boDisposed || url.empty()) return false;
    m_DownloadUserData = std::move(userData);
    m_sSavePath = savePath;
    m_nMaxBytes = maxBytes;
    m_sURL = url;
  }
  // The job is already stored here, so a new thread finds it on its first check; the notify serves
  // a thread that is waiting.
  if (!m_Thread.joinable()) m_Thread = std::thread([this] { DownLoadThreadProc(); });
  m_JobCv.notify_one();
  return true;
}

void VadeDownload::DownLoadThreadProc() {
  for (;;) {
    std::string url, savePath;
    int64_t maxBytes = 0;
    {
      std::unique_lock lk(m_JobLock);
      // Idle workers look again every 16 ms; a new job or Dispose wakes them at once.
      while (!m_boDisposed && m_sURL.empty()) m_JobCv.wait_for(lk, std::chrono::milliseconds(16));
      if (m_boDisposed) return;
      url = m_sURL;
      savePath = m_sSavePath;
      maxBytes = m_nMaxBytes;
      // A borrowed pointer: m_DownloadUserData keeps the object alive until the job ends.
      m_CurrentUserData = m_DownloadUserData.Get();
    }
    m_boError = false;
    m_sError.clear();
    try {
      if (IsLocalDrivePath(url))
        downloadLocalFile(url, savePath);
      else {
        Vade::Vade_DL_SetMaxBytes(m_pDLPtr, maxBytes);
        Vade::Vade_DL_Download(m_pDLPtr, url, savePath);
      }
    } catch (...) {
      // Reported through the completion handler where it can be; the worker goes on.
    }
    // Declared outside the locked block, so if this is the last reference, the object's destructor
    // runs after m_JobLock is released.
    OvyraEngine::Ref<OvyraEngine::Object> done;
    {
      std::lock_guard lk(m_JobLock);
      m_CurrentUserData = nullptr;
      done = std::move(m_DownloadUserData);
      m_sURL.clear();
      m_sSavePath.clear();
    }
  }
}

void VadeDownload::downloadLocalFile(const std::string& url, const std::string& savePath) {
  try {
    namespace fs = std::filesystem;
    const auto length = static_cast<uint32_t>(fs::file_size(url));
    fs::copy_file(url, savePath, fs::copy_options::overwrite_existing);
    if (OnProgress) OnProgress(m_CurrentUserData, length, length);
    if (OnComplete) OnComplete(m_CurrentUserData, false, {});
  } catch (const std::exception& e) {
    m_boError = true;
    m_sError = OvyraEngine::Format("VadeDownload LocalFile Error({0}) : {1} ==> {2}", e.what(), url, savePath);
    if (OnComplete) OnComplete(m_CurrentUserData, true, m_sError);
  }
}

void VadeDownload::Dispose() {
  {
    std::lock_guard lk(m_JobLock);
    m_boDisposed = true;
  }
  m_JobCv.notify_one();
  // A transfer sitting in a stalled connection would hold the join for its whole time-out.
  if (m_pDLPtr) Vade::Vade_DL_Cancel(m_pDLPtr);
  if (m_Thread.joinable()) m_Thread.join();
  if (m_pDLPtr) {
    Vade::Vade_DL_Free(m_pDLPtr);
    m_pDLPtr = nullptr;
  }
  std::lock_guard lk(s_listLock);
  // Cleared last, so callbacks from the cancelled transfer still find this worker. A second
  // Dispose, as from the destructor, finds index -1 and skips it.
  if (m_nIndex >= 0 && m_nIndex < static_cast<int>(s_downloaderList.size()) && s_downloaderList[m_nIndex] == this)
    s_downloaderList[m_nIndex] = nullptr;
  m_nIndex = -1;
}

void VadeDownload::DLOnComplete(void* userData) {
  VadeDownload* w = getLoader(reinterpret_cast<intptr_t>(userData));
  if (w && w->OnComplete) w->OnComplete(w->m_CurrentUserData, w->m_boError, w->m_sError);
}

void VadeDownload::DLOnProgress(void* userData, uint32_t received, uint32_t total) {
  VadeDownload* w = getLoader(reinterpret_cast<intptr_t>(userData));
  if (w && w->OnProgress) w->OnProgress(w->m_CurrentUserData, received, total);
}

void VadeDownload::DLOnError(void* userData, const char* message) {
  VadeDownload* w = getLoader(reinterpret_cast<intptr_t>(userData));
  if (!w) return;
  // The error is stored first because DLOnComplete passes these two fields on, so a failure ends
  // in the same handler as a success.
  w->m_boError = true;
  w->m_sError = message ? message : "";
  DLOnComplete(userData);
}

}  // namespace OvyraExtend::Game::ResourceLoader
