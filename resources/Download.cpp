/*
 * Schedules downloads over a fixed set of workers. addToLoadQueue puts a request into the waiting
 * or the preload queue. Step gives waiting requests to free workers through CheckLoad, then takes
 * finished ones from m_QueueDone to retry them or pass them to the callback set in Init, and
 * starts preloads only if nothing else was pending. The worker callbacks credit progress, verify
 * the CRC and leave the request in m_QueueDone under m_QueueDoneLock, which is its way back to
 * Step. Init must run first: without workers, requests only wait.
 */
#include "resources/Download.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "resources/ResourceLoaderManager.h"
#include "interop/Vade.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Debug;
using OvyraEngine::Ref;

OVYRA_TYPE_IMPL(Download, ScriptBehaviour, "OvyraExtend.Game.ResourceLoader", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)

namespace {

Ref<Download> s_instance;
std::atomic<bool> s_watiForPlayerSure{false};

// An absolute second part replaces the first. Otherwise a slash is added only where the first part
// lacks one: "a" and "b" give "a/b", and so do "a/" and "b".
std::string PathJoin(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (!b.empty() && b[0] == '/') return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

// CRC-32 of a file; false when it cannot be read.
bool FileCrc32(const std::string& path, uint32_t& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  char buf[65536];
  // The last read is usually short and sets the fail state, but gcount still tells what arrived:
  // 70000 bytes are hashed as 65536 and then 4464. Only bad() means a real read error.
  while (f) {
    f.read(buf, sizeof buf);
    if (f.gcount() > 0) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(buf), static_cast<size_t>(f.gcount()));
  }
  if (f.bad()) return false;
  out = static_cast<uint32_t>(crc);
  return true;
}

}  // namespace

Download* Download::instance() {
  // A scene object destroyed elsewhere leaves a reference to a dead component, so that is replaced
  // too. The new one has no workers until Init is called on it.
  if (!s_instance || !s_instance->IsAlive()) {
    auto go = OvyraEngine::GameObject::Create("Download");
    s_instance = go->AddComponent<Download>();
    OvyraEngine::EngineObject::DontDestroyOnLoad(go.Get());
  }
  return s_instance.Get();
}

void Download::Dispose() {
  if (s_instance) {
    // The local reference keeps the component alive until this function returns, even though its
    // scene object is destroyed here.
    Ref<Download> d = std::move(s_instance);
    if (d->IsAlive() && d->gameObject()) OvyraEngine::EngineObject::DestroyImmediate(d->gameObject());
  }
}

bool Download::WatiForPlayerSure() { return s_watiForPlayerSure.load(); }
void Download::SetWatiForPlayerSure(bool on) { s_watiForPlayerSure = on; }

void Download::CheckCreateFilePathDirectory(const std::string& filePath) {
  auto dir = std::filesystem::path(filePath).parent_path();
  std::error_code ec;
  if (!dir.empty() && !std::filesystem::exists(dir, ec)) std::filesystem::create_directories(dir, ec);
}

void Download::Init(const std::string& host, int maxLoading, int maxTryCount, OneDone oneDone,
                    int maxPreLoadingCount_, const std::string& outputPath) {
  m_sHost = host;
  maxLoading_ = maxLoading;
  maxTryCount_ = maxTryCount;
  maxPreLoadingCount = maxPreLoadingCount_;
  currentPreloading = 0;
  Vade::InitCRC(static_cast<uint8_t>(maxLoading));
  for (int i = 0; i < maxLoading; ++i) {
    auto w = std::make_unique<VadeDownload>(60);
    w->OnComplete = [this](OvyraEngine::Object* ud, bool err, const std::string& msg) {
      OnDownloadFileCompleted(ud, err, msg);
    };
    w->OnProgress = [this](OvyraEngine::Object* ud, uint32_t received, uint32_t total) {
      OnDownloadProgressChanged(ud, received, total);
    };
    webClients.push_back(std::move(w));
  }
  m_funcOnOneDone = std::move(oneDone);
  m_sOutputPath = (outputPath.empty() ? ResourceLoaderManager::GetRealCacheDataPath() : outputPath) + "/";
  std::error_code ec;
  std::filesystem::create_directories(m_sOutputPath, ec);
}

// A preload is also entered under its saveName, so that a later request for the same file can find
// it in addToLoadQueue.
void Download::Append(const Ref<ReqInfo>& req) {
  if (!req->isPreload) {
    m_QueueWaiting.push_back(req);
  } else {
    m_DictPreDownloadings[req->saveName] = req;
    m_QueuePreLoad.push_back(req);
  }
}

// The lookup covers preloads only; ordinary requests for the same path are not merged here.
bool Download::addToLoadQueue(const std::string& url, const std::string& path, uint32_t crcValue,
                              Ref<DownloadNotify> notify, uint32_t totalSize, bool preload, uint32_t expectedCrc) {
  auto it = m_DictPreDownloadings.find(path);
  if (it != m_DictPreDownloadings.end()) {
    Ref<ReqInfo> old = it->second;
    if (preload) {
      Debug::LogError(OvyraEngine::Format("preload same file {0}", path));
      return false;
    }
    // A preload that has not started is promoted to the waiting queue. With isPreload cleared,
    // Step discards the entry left behind in m_QueuePreLoad.
    if (!old->isLodingStarted) {
      {
        std::lock_guard lk(old->locked);
        old->isPreload = false;
      }
      m_QueueWaiting.push_back(old);
      return false;
    }
    // The preload is already running. Progress reports carry only differences, so the new notify
    // is credited with the bytes received so far, under the lock so that no report falls in
    // between.
    std::lock_guard lk(old->locked);
    old->isPreload = false;
    if (notify && notify != old->notify) {
      if (!old->notify) old->notify = notify;
      notify->AddDownloadBytes(static_cast<int64_t>(old->lastBytesReceived));
    }
    return false;
  }
  Ref<ReqInfo> req(new ReqInfo());
  req->url = url;
  req->saveName = path;
  req->crcValue = crcValue;
  req->expectedCrc = expectedCrc != 0 ? expectedCrc : crcValue;
  req->tryTimes = 0;
  req->notify = std::move(notify);
  req->totalSize = totalSize;
  req->isPreload = preload;
  req->isStartByPreload = preload;
  Append(req);
  return true;
}

VadeDownload* Download::GetFree() {
  for (auto& w : webClients)
    if (w->isFree()) return w.get();
  return nullptr;
}

bool Download::CheckLoad(const Ref<ReqInfo>& req) {
  VadeDownload* worker = GetFree();
  if (!worker) return false;
  req->savePath = PathJoin(m_sOutputPath, req->saveName);
  req->isLodingStarted = true;
  // The version list gives the size; a longer answer is not the listed file.
  if (!worker->DownloadFile(PathJoin(m_sHost, req->url), req->savePath, req, req->totalSize)) {
    // On false the caller leaves the request at the head of its queue, so it must count as not
    // started again.
    req->isLodingStarted = false;
    return false;
  }
  bool preload;
  {
    std::lock_guard lk(req->locked);
    preload = req->isPreload;
  }
  if (preload) {
    // Remembers that this download takes a preload slot. isPreload cannot tell later, because
    // addToLoadQueue may clear it while the file is on its way.
    req->isDownloadLaunchedByPreload = true;
    ++currentPreloading;
  }
  return true;
}

// Undoes what the progress callback credited: after 300 bytes it adds -300 and sets the count to
// zero, so the next attempt is measured from the start.
void Download::TakeBackProgress(ReqInfo& req) {
  std::lock_guard lk(req.locked);
  if (req.notify && req.lastBytesReceived > 0) req.notify->AddDownloadBytes(-static_cast<int64_t>(req.lastBytesReceived));
  req.lastBytesReceived = 0;
}

void Download::Step() {
  // While this is set nothing new starts and no result is handed over; requests that finish
  // meanwhile stay in m_QueueDone.
  if (WatiForPlayerSure()) return;
  bool busy;
  {
    std::lock_guard lk(m_QueueDoneLock);
    // Taken before this step changes the queues, so preloads start only in a step that found both
    // of them empty.
    busy = !m_QueueWaiting.empty() || !m_QueueDone.empty();
  }
  while (!m_QueueWaiting.empty() && CheckLoad(m_QueueWaiting.front())) m_QueueWaiting.pop_front();
  for (;;) {
    Ref<ReqInfo> req;
    {
      std::lock_guard lk(m_QueueDoneLock);
      if (m_QueueDone.empty()) break;
      req = m_QueueDone.front();
      m_QueueDone.pop_front();
    }
    if (req->isDownloadLaunchedByPreload) --currentPreloading;
    if (req->isError) {
      if (!req->errorMsg.empty()) {
        Debug::LogError(req->errorMsg);
        req->errorMsg.clear();
      }
      // A failed attempt's bytes come off the progress record so that the retry's own
      // bytes neither double-count nor leave the record short.
      TakeBackProgress(*req);
      // The first attempt is not counted as a retry: with maxTryCount_ 2, tryTimes goes 0, 1, 2
      // and the file is tried three times before the failure is handed on.
      if (req->tryTimes < maxTryCount_) {
        req->isError = false;
        req->tryTimes += 1;
        req->isLodingStarted = false;
        m_DictPreDownloadings.erase(req->saveName);
        bool preload;
        {
          std::lock_guard lk(req->locked);
          preload = req->isPreload;
        }
        (void)preload;
        // Goes by the current isPreload, so a preload that was claimed during the failed attempt
        // is retried from the waiting queue.
        Append(req);
        continue;
      }
    }
    m_DictPreDownloadings.erase(req->saveName);
    // Called for success and for final failure alike, so the receiver must look at isError. No
    // lock is held here, so it may queue further files.
    if (m_funcOnOneDone) m_funcOnOneDone(*req);
  }
  if (!busy) {
    while (currentPreloading < maxPreLoadingCount && !m_QueuePreLoad.empty()) {
      Ref<ReqInfo> first = m_QueuePreLoad.front();
      bool preload;
      {
        std::lock_guard lk(first->locked);
        preload = first->isPreload;
      }
      // A promoted request is dropped without a download from this queue. A preload that cannot
      // start stays at the head for a later step.
      if (preload && !CheckLoad(first)) break;
      m_QueuePreLoad.pop_front();
    }
  }
}

// received is a running total, so only the change since the last report is credited. With
// totalSize 1000, reports of 400 and 1200 credit 400 and then 600.
void Download::OnDownloadProgressChanged(OvyraEngine::Object* userData, uint32_t received, uint32_t /*total*/) {
  auto* req = static_cast<ReqInfo*>(userData);
  if (!req) return;
  uint64_t r = received;
  // The version list says how big the file is; a longer answer must not push progress past it.
  if (req->totalSize > 0 && r > req->totalSize) r = req->totalSize;
  std::lock_guard lk(req->locked);
  if (req->notify && r != req->lastBytesReceived)
    req->notify->AddDownloadBytes(static_cast<int64_t>(r) - static_cast<int64_t>(req->lastBytesReceived));
  req->lastBytesReceived = r;
}

void Download::OnDownloadFileCompleted(OvyraEngine::Object* userData, bool error, const std::string& errorMsg) {
  auto* req = static_cast<ReqInfo*>(userData);
  if (!req) return;
  if (error) {
    req->errorMsg = OvyraEngine::Format("Download {0} error: {1}", req->url, errorMsg);
  } else if (req->expectedCrc != 0) {
    uint32_t got = 0;
    const bool read = FileCrc32(req->savePath, got);
    if (!read || got != req->expectedCrc) {
      // A damaged file must never reach the cache index: remove it and let the retry fetch it again.
      std::error_code ec;
      std::filesystem::remove(req->savePath, ec);
      error = true;
      req->errorMsg = read ? OvyraEngine::Format("Download {0} error: CRC mismatch, expected {1:x} got {2:x}", req->url,
                                                 req->expectedCrc, got)
                           : OvyraEngine::Format("Download {0} error: cannot read {1}", req->url, req->savePath);
    }
  }
  if (!error && req->totalSize > 0) {
    // A complete file counts in full even when the last progress report fell short.
    std::lock_guard lk(req->locked);
    if (req->lastBytesReceived < req->totalSize) {
      if (req->notify) req->notify->AddDownloadBytes(static_cast<int64_t>(req->totalSize - req->lastBytesReceived));
      req->lastBytesReceived = req->totalSize;
    }
  }
  OnFileDown(*req, error);
}

void Download::OnFileDown(ReqInfo& req, bool error) {
  // Set before the request is queued: taking m_QueueDoneLock afterwards is what makes isError and
  // errorMsg visible to Step.
  req.isError = error;
  std::lock_guard lk(m_QueueDoneLock);
  m_QueueDone.emplace_back(&req);
}

void Download::OnDestroy() {
  // The workers' callbacks capture this, so the workers are disposed of before the queues they
  // fill are destroyed.
  for (auto& w : webClients) w->Dispose();
  webClients.clear();
  if (s_instance.Get() == this) s_instance.Reset();
}

}  // namespace OvyraExtend::Game::ResourceLoader
