// The loader's public loads: requests with their dependencies, the asynchronous and
// synchronous bundle loads, unloads, the first-load pass, preloads and watched files.
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "resources/ResourceLoaderManager.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

bool ResourceLoaderManager::InCache(const std::string& md5Name, uint32_t crc) {
  return m_DiskInfo && m_DiskInfo->HasFile(md5Name, crc) && checkDiskFileExist(md5Name);
}

void ResourceLoaderManager::LoadResFromCacheData(const std::string& md5Name, ResourceType type,
                                                 Ref<DownloadNotify> notify, uint32_t size) {
  const std::string path = GetRealCacheDataPath() + "/" + md5Name;
  if (type == ResourceType::AssetBundle) {
    auto op = LoadABFromDiskOperationPool::Get();
    op->OnInit(md5Name, OvyraEngine::AssetBundle::LoadFromFileAsync(path), std::move(notify), size);
    m_InProgressOperations.push_back(op);
    return;
  }
  auto req = OvyraEngine::WebRequest::Get(GetFileProtocol() + path);
  req->Send();
  auto op = LoadResFromDiskOperationPool::Get();
  op->OnInit(md5Name, type, req, std::move(notify), size);
  m_InProgressOperations.push_back(op);
}

void ResourceLoaderManager::LoadABFromStreamingData(const std::string& md5Name, Ref<DownloadNotify> notify,
                                                    uint32_t size) {
  auto op = LoadABFromDiskOperationPool::Get();
  op->OnInit(md5Name, OvyraEngine::AssetBundle::LoadFromFileAsync(s_places.PackageBundlePath(md5Name)),
             std::move(notify), size);
  m_InProgressOperations.push_back(op);
}

// ---------------------------------------------------------------- requests

std::optional<std::string> ResourceLoaderManager::LoadResource(const std::string& resName, ResourceType type,
                                                               bool versionMode, Ref<DownloadNotify> notify) {
  if (!versionMode && !m_VersionInfo) {
    Log(LogType::Error, "Please initialize m_VersionInfo first");
    return std::nullopt;
  }
  const std::string md5 = versionMode ? resName : GetResMD5Name(resName);
  const bool failed = LoadResourceInternal(md5, type, versionMode, resName, notify);
  if (!versionMode && !failed) LoadDependencies(md5, notify);
  return md5;
}

std::optional<std::string> ResourceLoaderManager::LoadResource(const std::string& resName, ResourceType type,
                                                               Ref<DownloadNotify> notify) {
  return LoadResource(resName, type, false, std::move(notify));
}

void ResourceLoaderManager::LoadDependencies(const std::string& md5Name, Ref<DownloadNotify> notify) {
  if (!m_VersionInfo) {
    Log(LogType::Error, "Please initialize VersionInfo");
    return;
  }
  if (const auto* deps = m_VersionInfo->GetAllDependencies(md5Name))
    for (const auto& d : *deps)
      if (!d.empty()) LoadResourceInternal(d, ResourceType::AssetBundle, false, "|dep|", notify);
}

void ResourceLoaderManager::UnloadResource(const std::string& resName, bool isThorough, int count) {
  UnloadResourceMD5(GetResMD5Name(resName), isThorough, count);
}

namespace {
// A request that could not be made (the name is not listed) fails its operation at once,
// so whoever waits on it is told instead of waiting for ever.
template <class Op>
void FailUnlessRequested(Op& op, const std::string& md5, const std::string& resName) {
  if (!ResourceLoaderManager::LoadedResources().count(md5))
    op.Fail(Format("Load {0} ({1}) file not exist", md5, resName));
}
}  // namespace

Ref<LoadAssetOperation> ResourceLoaderManager::LoadAssetAsync(const std::string& assetBundleName,
                                                              const std::string& assetName,
                                                              const OvyraEngine::Type* type) {
  auto md5 = LoadResource(assetBundleName, ResourceType::AssetBundle);
  if (!md5) return nullptr;
  Ref<LoadAssetOperation> op(new LoadAssetOperation());
  op->OnInit(*md5, assetName, type);
  FailUnlessRequested(*op, *md5, assetBundleName);
  m_InProgressOperations.push_back(op);
  return op;
}

Ref<LoadFileOperation> ResourceLoaderManager::LoadFileAsync(const std::string& filePath, ResourceType type) {
  auto md5 = LoadResource(filePath, type);
  if (!md5) return nullptr;
  Ref<LoadFileOperation> op(new LoadFileOperation());
  op->OnInit(filePath, *md5, type);
  FailUnlessRequested(*op, *md5, filePath);
  m_InProgressOperations.push_back(op);
  return op;
}

Ref<LoadLevelOperation> ResourceLoaderManager::LoadLevelAsync(const std::string& assetBundleName,
                                                              const std::string& levelName, bool isAdditive,
                                                              Ref<DownloadNotify> notify) {
  auto md5 = LoadResource(assetBundleName, ResourceType::AssetBundle, notify);
  if (!md5) return nullptr;
  Ref<LoadLevelOperation> op(new LoadLevelOperation());
  op->OnInit(*md5, levelName, isAdditive, notify, 2097152);
  FailUnlessRequested(*op, *md5, assetBundleName);
  m_InProgressOperations.push_back(op);
  return op;
}

Ref<JustLoadOperation> ResourceLoaderManager::LoadBundleAsync(const std::string& assetBundleName) {
  auto md5 = LoadResource(assetBundleName, ResourceType::AssetBundle);
  if (!md5) return nullptr;
  auto op = JustLoadOperationPool::Get();
  op->OnInit(*md5);
  FailUnlessRequested(*op, *md5, assetBundleName);
  m_InProgressOperations.push_back(op);
  return op;
}

void ResourceLoaderManager::ReleaseLoadBundleAsyncOperation(const Ref<JustLoadOperation>& op) {
  // Released once: a second release would put one object into the pool twice.
  if (!op || op->IsReleased) return;
  op->OnRelease();
  JustLoadOperationPool::Put(op);
}

Ref<LoadedAssetBundle> ResourceLoaderManager::LoadBundleSync(const std::string& assetBundleName) {
  const std::string md5 = GetResMD5Name(assetBundleName);
  if (!IsOnDisk(md5)) return nullptr;
  if (s_requests.Pending(md5)) return nullptr;
  const auto* deps = m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5) : nullptr;
  if (deps)
    for (const auto& d : *deps)
      if (!d.empty() && s_requests.Pending(d)) return nullptr;
  if (deps)
    for (const auto& d : *deps) {
      if (d.empty()) continue;
      if (ResLoadRequest* req = s_requests.Find(d))
        req->m_ReferencedCount += 1;
      else
        _LoadBundleSync(d);
    }
  ResLoadRequest* req = s_requests.Find(md5);
  if (!req) return _LoadBundleSync(md5);
  req->m_ReferencedCount += 1;
  return Ref<LoadedAssetBundle>(dynamic_cast<LoadedAssetBundle*>(req->m_Resource.Get()));
}

Ref<LoadedAssetBundle> ResourceLoaderManager::_LoadBundleSync(const std::string& md5Name) {
  const uint32_t crc = m_VersionInfo ? m_VersionInfo->GetResourceCRC(md5Name) : 0;
  Ref<LoadedAssetBundle> res;
  auto open = [&](const std::string& path) {
    auto b = OvyraEngine::AssetBundle::LoadFromFile(path);
    if (!b) Debug::LogAssertion(Format("[AssetBundleManager] {0} did not open as a bundle", path));
    res = Ref<LoadedAssetBundle>(new LoadedAssetBundle(b, md5Name));
  };
  if (InCache(md5Name, crc))
    open(GetRealCacheDataPath() + "/" + md5Name);
  else if (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(md5Name, crc))
    open(s_places.PackageBundlePath(md5Name));
  else
    Debug::LogAssertion(Format("[AssetBundleManager] {0} is in neither disk index", md5Name));
  Ref<ResLoadRequest> req(new ResLoadRequest());
  req->m_MD5Name = md5Name;
  req->m_RequestType = ResourceType::AssetBundle;
  req->m_Resource = res;
  s_requests.Entries()[md5Name] = req;
  return res;
}

Ref<LoadMainDepsOperation> ResourceLoaderManager::LoadAllDeps(Ref<DownloadNotify> notify) {
  std::vector<std::string> wait;
  if (m_VersionInfo) {
    auto skip = [](const ResourceInfo& e) {
      if (InCache(e.Name, e.CRCValue)) return true;
      return m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(e.Name, e.CRCValue) &&
             (!m_DiskInfo || m_DiskInfo->GetCRC(e.Name) == 0);
    };
    for (const auto& e : m_VersionInfo->GetBytesDeps()) {
      if (skip(*e)) continue;
      LoadResourceInternal(e->Name, ResourceType::Bytes, false, "|zip|", notify);
      wait.push_back(e->Name);
    }
    for (const auto& e : m_VersionInfo->GetLoadDeps()) {
      if (skip(*e)) continue;
      if (!LoadResourceInternal(e->Name, ResourceType::Bytes, false, "|zip|", notify))
        LoadDependencies(e->Name, notify);
      wait.push_back(e->Name);
    }
  }
  Ref<LoadMainDepsOperation> op(new LoadMainDepsOperation());
  op->OnInit(std::move(wait));
  m_InProgressOperations.push_back(op);
  return op;
}

// ---------------------------------------------------------------- preloads

bool ResourceLoaderManager::PreloadResource(const std::string& resName, Ref<DownloadNotify> notify) {
  return PreloadResourceMD5(GetResMD5Name(resName), resName, std::move(notify));
}

bool ResourceLoaderManager::PreloadResourceMD5(const std::string& md5Name, const std::string& resName,
                                               Ref<DownloadNotify> notify) {
  const bool own = PreloadResourceInternal(md5Name, resName, notify);
  const bool deps = PreloadDependencies(md5Name, notify);
  return own || deps;
}

bool ResourceLoaderManager::PreloadResourceInternal(const std::string& md5Name, const std::string& resName,
                                                    Ref<DownloadNotify> notify) {
  if (PreloadResourceInternal_Imp(md5Name, resName.empty() ? "|md5|" : resName, notify)) return true;
  if (getFileSizeFromVersion(md5Name) >= 0) addWatchDownloadedFile(md5Name);
  return false;
}

bool ResourceLoaderManager::PreloadResourceInternal_Imp(const std::string& md5Name, const std::string& resName,
                                                        Ref<DownloadNotify> notify) {
  const ResLoadRequest* req = s_requests.Find(md5Name);
  if ((req && !req->m_ErrorString) || m_PeloadSet.count(md5Name)) return false;
  auto info = m_VersionInfo ? m_VersionInfo->GetResourceInfo(md5Name) : nullptr;
  if (!info) {
    Log(LogType::Error, Format("Preload {0} ({1}) file not exist", md5Name, resName));
    return false;
  }
  if (InCache(md5Name, info->CRCValue) || (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(md5Name, info->CRCValue)))
    return false;
  m_PeloadSet.insert(md5Name);
  const bool queued = Download::instance()->addToLoadQueue(GetDownloadName(md5Name, info->CRCValue), md5Name,
                                                           _checkCRC ? info->CRCValue : 0, notify, info->Size, true,
                                                           info->CRCValue);
  if (queued && notify) notify->SetTotalBytes(notify->TotalBytes() + info->Size);
  return true;
}

bool ResourceLoaderManager::PreloadDependencies(const std::string& md5Name, Ref<DownloadNotify> notify) {
  if (!m_VersionInfo) {
    Log(LogType::Error, "Please initialize VersionInfo");
    return false;
  }
  bool any = false;
  if (const auto* deps = m_VersionInfo->GetAllDependencies(md5Name))
    for (const auto& d : *deps)
      if (!d.empty()) any = PreloadResourceInternal(d, "|dep|", notify) || any;
  return any;
}

// ---------------------------------------------------------------- watched files

void ResourceLoaderManager::SetWatchFileList(const std::vector<std::string>& md5Names) {
  s_watched.SetList(md5Names, [](const std::string& n) -> std::optional<WatchedFiles::Entry> {
    auto info = m_VersionInfo ? m_VersionInfo->GetResourceInfo(n) : nullptr;
    if (!info) return std::nullopt;
    const bool present =
        InCache(n, info->CRCValue) || (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(n, info->CRCValue));
    return WatchedFiles::Entry{info->Size, present, m_VersionInfo->GetAllDependencies(n)};
  });
}

bool ResourceLoaderManager::CreateAllWatchFiles() {
  std::string error;
  const std::string dir = s_watched.Files().empty() ? std::string() : GetRealCacheDataPath();
  if (s_watched.CreateAll(dir, checkDiskFileExist, error)) return true;
  Log(LogType::Error, error);
  return false;
}

}  // namespace OvyraExtend::Game::ResourceLoader
