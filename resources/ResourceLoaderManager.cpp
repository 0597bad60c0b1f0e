/*
 * Decides where each resource file comes from and tracks it until it is usable. Initialize opens
 * the cache and package indexes, creates the component that polls, and starts fetching the version
 * list, which other loads need to find their size and CRC. LoadResourceInternal then picks the
 * cache, the package or a download. Finished downloads enter through OnDownloadFinish and finished
 * operations through PollOperations; both write a resource or an error text into the shared
 * request table, which GetLoadedResource reads.
 */
#include "resources/ResourceLoaderManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/web/WebRequest.h"
#include "resources/LoadResFromReadOnlyDiskOperation.h"
#include "resources/ResourceUnpackThreadMgr.h"
#include "interop/Vade.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Application;
using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;
using OvyraEngine::RuntimePlatform;
namespace fs = std::filesystem;

OVYRA_TYPE_IMPL(ResourceLoaderManager, ScriptBehaviour, "OvyraExtend.Game.ResourceLoader", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)

// ---------------------------------------------------------------- places and URLs

std::string ResourceLoaderManager::GetPlatformName() { return LoaderPlaces::PlatformName(); }

std::string ResourceLoaderManager::GetFileProtocol() { return LoaderPlaces::FileProtocol(); }

std::string ResourceLoaderManager::GetStreamingProtocol() { return LoaderPlaces::StreamingProtocol(); }

const std::string& ResourceLoaderManager::realStreamingPath() { return s_places.RealStreamingPath(); }

const std::string& ResourceLoaderManager::realStreamingWithoutPath() { return s_places.RealStreamingWithoutPath(); }

// Returns an empty string, after logging, while no cache directory has been chosen; Initialize
// chooses it.
std::string ResourceLoaderManager::GetRealCacheDataPath() {
  if (!s_places.CacheDataPath()) {
    Log(LogType::Error, "Please init AssetBundleManager First");
    return {};
  }
  return *s_places.CacheDataPath();
}

std::string ResourceLoaderManager::GetPlatform() { return s_places.Platform(); }

void ResourceLoaderManager::SetSourceAssetBundleURL(std::string serverPath) {
  s_places.SetSourceURL(std::move(serverPath));
}

void ResourceLoaderManager::SetDevelopmentAssetBundleServer() {
  if (!s_places.SetDevelopmentServer()) Log(LogType::Error, "AssetBundleServer URL could not be found.");
}

void ResourceLoaderManager::SetSourceAssetBundleDirectory(const std::string& relativePath) {
  s_places.SetSourceDirectory(relativePath);
}

std::string ResourceLoaderManager::GetStreamingAssetsPath() { return LoaderPlaces::StreamingAssetsPath(); }

// The flag is held twice, here to pause PollOperations and in Download, so change it through this
// method to keep the two equal.
void ResourceLoaderManager::SetWatiForPlayerSure(bool on) {
  bWatiForPlayerSure = on;
  Download::SetWatiForPlayerSure(on);
}

// ---------------------------------------------------------------- set-up

Ref<LoadVersionInfoOperation> ResourceLoaderManager::Initialize() {
  ResourceUnpackThreadMgr::Start();
  m_DiskInfo = std::make_unique<DiskInfo>();
  m_VersionInfo = std::make_unique<VersionInfo>();
  m_ReadOnlyDiskInfo = std::make_unique<DiskInfo>();
  s_places.ChooseCacheDirectory();

  const std::string base = *s_places.CacheDataPath();
  // The plain directory is tried first, then the same path with 0 to 9 appended: for a base of
  // "cache" that is "cache", "cache0", up to "cache9". The first whose index opens becomes the
  // cache path for everything that follows.
  bool opened = m_DiskInfo->Setup(CombinePath(base, "DiskInfo"));
  for (int i = 0; !opened && i < MaxCacheDirAttempts; ++i) {
    const std::string dir = base + std::to_string(i);
    if (m_DiskInfo->Setup(CombinePath(dir, "DiskInfo"))) {
      s_places.SetCacheDataPath(dir);
      opened = true;
    }
  }
  if (!opened) {
    // Without a writable cache every file is fetched again each time; the game still runs.
    Log(LogType::Error, Format("no writable cache directory at {0} or {0}0..{0}{1}", base, MaxCacheDirAttempts - 1));
    // With a null index, IsOnLocalDisk answers false and addDiskInfo records nothing, so loads go
    // on to the package or the server.
    m_DiskInfo.reset();
  }

  // This read blocks the caller, for up to ReadOnlyIndexTimeoutMs. A time-out or an error does not
  // stop start-up: the package index is then set up from an empty span.
  auto req = OvyraEngine::WebRequest::Get(s_places.PackageURL("DiskInfo"));
  if (!req->Wait(ReadOnlyIndexTimeoutMs)) {
    req->Abort();
    Log(LogType::Info, Format("Load read only disk failed {0}", "time-out"));
    m_ReadOnlyDiskInfo->Setup(std::span<const uint8_t>(), true);
  } else if (!req->error().empty()) {
    Log(LogType::Info, Format("Load read only disk failed {0}", req->error()));
    m_ReadOnlyDiskInfo->Setup(std::span<const uint8_t>(), true);
  } else {
    m_ReadOnlyDiskInfo->Setup(req->bytes(), true);
    Log(LogType::Info, "Load read only disk success");
  }

  // Read again instead of reusing base, because a numbered fallback may have replaced it.
  const std::string cache = *s_places.CacheDataPath();
  Log(LogType::Info, Format("init cache path {0}", cache));
  Vade::SetCachePath(cache);

  // The component's Update drives PollOperations, so the object must survive scene changes;
  // without it no queued operation would advance.
  s_object = OvyraEngine::GameObject::Create("AssetBundleManager");
  s_object->AddComponent<ResourceLoaderManager>();
  OvyraEngine::EngineObject::DontDestroyOnLoad(s_object.Get());

  OvyraEngine::WebRequest::SetConnectionLimitPerHost(10);
  Download::instance()->Init(
      s_places.BaseURL(), 10, 10, [](Download::ReqInfo& r) { OnDownloadFinish(r); }, 2, cache);
  // Comes last because it may queue a download, which needs Download set up with its callback and
  // cache path.
  return LoadVersionInfo();
}

Ref<LoadVersionInfoOperation> ResourceLoaderManager::LoadVersionInfo() {
  // Version mode skips the version-list lookup, which could not succeed before the list is loaded.
  // If a request without an error already exists, this only adds a reference and starts no second
  // fetch.
  LoadResourceInternal(VersionInfoSaveName, ResourceType::Bytes, true, VersionInfoSaveName, nullptr);
  Ref<LoadVersionInfoOperation> op(new LoadVersionInfoOperation());
  op->OnInit(VersionInfoSaveName);
  m_InProgressOperations.push_back(op);
  return op;
}

void ResourceLoaderManager::OnLoadVersionInfo() {
  auto data = Vade::GetPkgFileData(VersionInfoSaveName, false);
  if (!data) {
    Log(LogType::Error, "deco version failed!");
    return;
  }
  std::string err;
  // The list may be gone after ResetState, so it is created again when needed.
  if (!m_VersionInfo) m_VersionInfo = std::make_unique<VersionInfo>();
  if (!m_VersionInfo->Setup(*data, true, &err)) {
    Log(LogType::Error, "VersionInfo: " + err);
    return;
  }
  // Reached only after a successful parse, since the filler works from the entries of the list.
  s_fileExist.StartFill(s_places.CacheDataPath().value_or(std::string()), m_VersionInfo->CopyInfos());
}

bool ResourceLoaderManager::IsVersionLoaded() { return m_VersionInfo && m_VersionInfo->IsLoaded(); }

// Leaves the request table and the version list in place; ResetState clears those. The disk index
// is null afterwards, so a second call skips that step.
void ResourceLoaderManager::Destory() {
  if (m_DiskInfo) {
    m_DiskInfo->Destory();
    m_DiskInfo.reset();
  }
  ResourceUnpackThreadMgr::Release();
  Download::Dispose();
  JoinFileExistFiller();
}

void ResourceLoaderManager::ResetState() {
  // Has to run first: it waits for the filler thread, which must have ended before the
  // file-existence map is cleared below.
  Destory();
  if (s_object && s_object->IsAlive()) OvyraEngine::EngineObject::DestroyImmediate(s_object.Get());
  s_object.Reset();
  m_LogMode = LogMode::All;
  s_places = LoaderPlaces();
  m_ActiveVariants.clear();
  m_VersionInfo.reset();
  m_ReadOnlyDiskInfo.reset();
  s_fileExist.Clear();
  s_requests.Clear();
  m_PeloadSet.clear();
  m_InProgressOperations.clear();
  m_MD5Name.clear();
  bWatiForPlayerSure = false;
  Download::SetWatiForPlayerSure(false);
  s_watched.Clear();
  _checkCRC = false;
  ErrorCallBack = nullptr;
  VersionInfoName = "VersionInfo";
  VersionInfoSaveName = "VersionInfo";
  bUseCacheVersion = false;
}
// The variable exists for its initialiser, which registers ResetState during static
// initialisation.
static const bool kResourceLoaderManagerResetRegistered =
    OvyraEngine::ProcessState::OnReset("resource loader",
        OvyraEngine::ProcessState::Layer::Services, &ResourceLoaderManager::ResetState);

// ---------------------------------------------------------------- names and lookups

void ResourceLoaderManager::Log(LogType type, const std::string& text) {
  // Info and Warning texts are dropped.
  if (type == LogType::Error) LogLoaderError(text);
}

// Where names are recorded, this also stores the way back from hash to bundle name in m_MD5Name.
// Md5String gives the same hash without that record.
std::string ResourceLoaderManager::GetResMD5Name(const std::string& bundleName) {
  std::string md5 = Vade::MD5String(bundleName);
  if (s_places.RecordsNames()) m_MD5Name[md5] = bundleName;
  return md5;
}

std::string ResourceLoaderManager::Md5String(const std::string& text) { return Vade::MD5String(text); }

bool ResourceLoaderManager::IsInResource(const std::string& md5Name) {
  return m_VersionInfo && m_VersionInfo->GetResourceInfo(md5Name) != nullptr;
}

// Returns 0 both for an unlisted name and for a listed empty file; getFileSizeFromVersion tells
// them apart by returning -1 for the unlisted one.
uint32_t ResourceLoaderManager::GetResourceSizeMD5(const std::string& md5Name) {
  auto info = m_VersionInfo ? m_VersionInfo->GetResourceInfo(md5Name) : nullptr;
  return info ? info->Size : 0;
}

int64_t ResourceLoaderManager::getFileSizeFromVersion(const std::string& md5Name) {
  auto info = m_VersionInfo ? m_VersionInfo->GetResourceInfo(md5Name) : nullptr;
  return info ? static_cast<int64_t>(info->Size) : -1;
}

bool ResourceLoaderManager::IsOnLocalDisk(const std::string& md5Name, uint32_t crc) {
  if (!m_DiskInfo) {
    Log(LogType::Error, "m_DiskInfo not inited.");
    return false;
  }
  // A crc of 0 means "use the listed one". The index and the file check must then both agree,
  // because an index entry alone does not prove that the file is still there.
  if (crc == 0 && m_VersionInfo) crc = m_VersionInfo->GetResourceCRC(md5Name);
  return m_DiskInfo->HasFile(md5Name, crc) && checkDiskFileExist(md5Name);
}

bool ResourceLoaderManager::_IsOnDisk(const std::string& md5Name) {
  const uint32_t crc = m_VersionInfo ? m_VersionInfo->GetResourceCRC(md5Name) : 0;
  if (IsOnLocalDisk(md5Name, crc)) return true;
  return m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(md5Name, crc);
}

bool ResourceLoaderManager::IsOnDisk(const std::string& md5Name) {
  if (!m_DiskInfo) {
    Log(LogType::Error, "m_DiskInfo not inited.");
    return false;
  }
  if (!_IsOnDisk(md5Name)) return false;
  // The file counts as present only if its dependencies are too, each in the cache or the package.
  // A null list means there is nothing more to check.
  if (const auto* deps = m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr)
    for (const auto& d : *deps)
      if (!_IsOnDisk(d)) return false;
  return true;
}

// True as soon as a request entry exists, so also while the file is still loading or after it
// failed.
bool ResourceLoaderManager::IsAssetBundleDownloaded(const std::string& md5Name) { return s_requests.Contains(md5Name); }

void ResourceLoaderManager::addDiskInfo(const std::string& md5Name, uint32_t crc) {
  if (!m_DiskInfo) {
    Log(LogType::Error, "m_DiskInfo not inited.");
    return;
  }
  // Index and existence map are updated together because IsOnLocalDisk asks both; a remembered
  // "missing" would otherwise hide the new file.
  m_DiskInfo->AddFile(md5Name, crc);
  cacheFileExistsInfo(md5Name, true);
}

std::string ResourceLoaderManager::GetDownloadName(const std::string& md5Name, uint32_t crc) {
  return s_places.DownloadName(md5Name, crc);
}

// ---------------------------------------------------------------- file-existence map

bool ResourceLoaderManager::checkDiskFileExistsCached(const std::string& md5Name, bool& exists) {
  return s_fileExist.Cached(md5Name, exists);
}

void ResourceLoaderManager::cacheFileExistsInfo(const std::string& md5Name, bool exists) {
  s_fileExist.Cache(md5Name, exists);
}

bool ResourceLoaderManager::checkDiskFileExist(const std::string& md5Name) {
  return s_fileExist.Check(s_places.CacheDataPath(), md5Name);
}

void ResourceLoaderManager::startFillFileExistInfo(VersionInfo::InfoMap infos) {
  s_fileExist.Fill(s_places.CacheDataPath().value_or(std::string()), infos);
}

void ResourceLoaderManager::JoinFileExistFiller() { s_fileExist.Join(); }

// ---------------------------------------------------------------- package reads

void ResourceLoaderManager::LoadResFromStreamingData(ResourceType type, const std::string& md5Name,
                                                     Ref<DownloadNotify> notify, uint32_t size) {
  if (type == ResourceType::AssetBundle) {
    LoadABFromStreamingData(md5Name, notify, size);
    return;
  }
  // Adds a second share to the one LoadResourceInternal has already added, as the file is first
  // copied to the cache and then used from there. A 100-byte file raises the total by 200.
  if (notify) notify->SetTotalBytes(notify->TotalBytes() + size);
  auto req = OvyraEngine::WebRequest::Get(s_places.PackageURL(md5Name + ".bkg"));
  req->Send();
  Ref<LoadResFromReadOnlyDiskOperation> op(new LoadResFromReadOnlyDiskOperation());
  op->OnInit(md5Name, type, req, notify, size);
  m_InProgressOperations.push_back(op);
}

void ResourceLoaderManager::LoadVersionFromStreamingData(ResourceType type, const std::string& name,
                                                         Ref<DownloadNotify> notify, uint32_t size) {
  if (notify) notify->SetTotalBytes(notify->TotalBytes() + size);
  // Same steps as for a resource, but the name is used as it stands, without the ".bkg" ending.
  // LoadResourceInternal passes a size of 0, so the total does not move.
  auto req = OvyraEngine::WebRequest::Get(s_places.PackageURL(name));
  req->Send();
  Ref<LoadResFromReadOnlyDiskOperation> op(new LoadResFromReadOnlyDiskOperation());
  op->OnInit(name, type, req, notify, size);
  m_InProgressOperations.push_back(op);
}

// LoadResFromCacheData is with the other bundle loads in ResourceLoaderRequests.cpp.

// ---------------------------------------------------------------- requests

bool ResourceLoaderManager::LoadResourceInternal(const std::string& md5Name, ResourceType type, bool versionMode,
                                                 const std::string& origin, Ref<DownloadNotify> notify) {
  // Returns true only when the version list has no such file. False covers both a load started now
  // and one that was already requested.
  Ref<ResLoadRequest> req;
  bool isNew = false;
  if (ResLoadRequest* found = s_requests.Find(md5Name)) {
    req = Ref<ResLoadRequest>(found);
    // Each call for a known name takes a reference, say from 1 to 2. Without an error the caller
    // shares the existing load; with one, the error is cleared and the load starts again on the
    // same entry.
    req->m_ReferencedCount += 1;
    if (!req->m_ErrorString) return false;
    req->m_ErrorString.reset();
  } else {
    req = Ref<ResLoadRequest>(new ResLoadRequest());
    req->m_MD5Name = md5Name;
    req->m_RequestType = type;
    isNew = true;
  }
  if (versionMode) {
    if (bUseCacheVersion)
      LoadVersionFromStreamingData(type, md5Name, notify, 0);
    else
      Download::instance()->addToLoadQueue(VersionInfoName, VersionInfoSaveName, 0, notify, 0, false);
  } else {
    auto info = m_VersionInfo ? m_VersionInfo->GetResourceInfo(md5Name) : nullptr;
    if (!info) {
      Log(LogType::Error, Format("Load {0} ({1}) file not exist", md5Name, origin));
      return true;
    }
    // The cache is tried first, then the package, then the server. The first two must match the
    // listed CRC, so an outdated copy is passed over.
    if (IsOnLocalDisk(md5Name, info->CRCValue)) {
      if (notify) notify->SetTotalBytes(notify->TotalBytes() + info->Size);
      LoadResFromCacheData(md5Name, type, notify, info->Size);
    } else if (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(md5Name, info->CRCValue)) {
      if (notify) notify->SetTotalBytes(notify->TotalBytes() + info->Size);
      LoadResFromStreamingData(type, md5Name, notify, info->Size);
    } else {
      // The third argument is 0 unless CRC checking is on; the listed CRC is passed separately at
      // the end.
      const bool queued = Download::instance()->addToLoadQueue(
          GetDownloadName(md5Name, info->CRCValue), md5Name, _checkCRC ? info->CRCValue : 0, notify, info->Size,
          false, info->CRCValue);
      if (queued && notify) {
        // For 100 bytes the total grows by 100 for a Bytes file and by 200 for other types. The
        // sum is 64-bit because doubling a uint32_t size of 2 GiB or more would overflow.
        int64_t add = info->Size;
        if (type != ResourceType::Bytes) add += info->Size;  // loaded from the cache afterwards
        notify->SetTotalBytes(notify->TotalBytes() + add);
      }
    }
  }
  // Stored last, so a new request for an unlisted name leaves no entry behind. Operations started
  // above are polled later and find the entry by name.
  if (isNew) s_requests.Entries()[md5Name] = req;
  return false;
}

Ref<BaseLoadedResource> ResourceLoaderManager::GetLoadedResource(const std::string& md5Name, std::string& error) {
  return s_requests.Resolve(md5Name, m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr, error);
}

void ResourceLoaderManager::UnloadResourceMD5(const std::string& md5Name, bool isThorough, int count) {
  s_requests.Release(md5Name, m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr, isThorough, count);
}

void ResourceLoaderManager::addWatchDownloadedFile(const std::string& md5Name) {
  s_watched.AddDownloaded(md5Name, GetResourceSizeMD5(md5Name));
}

void ResourceLoaderManager::OnDownloadFinish(Download::ReqInfo& r) {
  const std::string& name = r.saveName;
  // The name leaves the preload set whether the download succeeded or failed.
  m_PeloadSet.erase(name);
  if (r.isError) {
    // A failed preload stays silent: no error text is set and ErrorCallBack is not called.
    if (r.isPreload) return;
    const std::string text = Format("Failed downloading bundle {0} crcValue: {1}", name, r.crcValue);
    // The stored text is also what lets the next LoadResourceInternal call for this name start the
    // load again.
    if (ResLoadRequest* req = s_requests.Find(name)) req->m_ErrorString = text;
    if (ErrorCallBack) ErrorCallBack(name);
    return;
  }
  if (r.isStartByPreload) addWatchDownloadedFile(name);
  const uint32_t listCrc = m_VersionInfo ? m_VersionInfo->GetResourceCRC(name) : 0;
  const bool listed = IsInResource(name);
  if (ResLoadRequest* req = s_requests.Find(name)) {
    if (req->m_RequestType == ResourceType::Bytes) {
      // A Bytes file needs no opening step, so a resource holding just the name marks the request
      // as done. It is indexed only if the version list knows it.
      req->m_Resource = Ref<BaseLoadedResource>(new BaseLoadedResource(name));
      if (listed) addDiskInfo(name, listCrc);
      return;
    }
    if (!r.isPreload) LoadResFromCacheData(name, req->m_RequestType, r.notify, r.totalSize);
  }
  // A non-zero CRC from the download is the one recorded; with 0 the listed CRC is used, and an
  // unlisted file is not indexed at all.
  if (r.crcValue != 0)
    addDiskInfo(name, r.crcValue);
  else if (listed)
    addDiskInfo(name, listCrc);
}

void ResourceLoaderManager::PollOperations() {
  if (bWatiForPlayerSure) return;
  for (auto it = m_InProgressOperations.begin(); it != m_InProgressOperations.end();) {
    // This Ref keeps the operation alive once erase drops the list's own. Erasing comes before
    // processing because ErrorCallBack may start loads that append to the list; push_back on a
    // std::list leaves the iterator valid.
    Ref<BaseLoadOperation> op = *it;
    if (op->IsReleased || !op->Update()) {
      it = m_InProgressOperations.erase(it);
      ProcessFinishedOperation(op);
    } else {
      ++it;
    }
  }
}

void ResourceLoaderManager::ProcessFinishedOperation(const Ref<BaseLoadOperation>& op) {
  auto* disk = dynamic_cast<BaseDiskLoadOperation*>(op.Get());
  // Other operations just leave the list here; they are neither released nor pooled, so a caller
  // still holding one can read it.
  if (!disk) return;
  // The request may have been released in the meantime. The result is then dropped, but the
  // operation is still cleaned up below.
  if (ResLoadRequest* req = s_requests.Find(op->Name)) {
    if (!disk->error.empty()) {
      const std::string text = Format("Failed downloading bundle {0} : {1}", op->Name, disk->error);
      Log(LogType::Error, text);
      req->m_ErrorString = text;
      if (ErrorCallBack) ErrorCallBack(op->Name);
    } else if (op->LoadedResource) {
      req->m_Resource = op->LoadedResource;
    } else if (auto* ro = dynamic_cast<LoadResFromReadOnlyDiskOperation*>(disk)) {
      const uint32_t crc = m_ReadOnlyDiskInfo ? m_ReadOnlyDiskInfo->GetCRC(op->Name) : 0;
      // A CRC of 0 could mean "not in the package index" or a real value of 0, so HasFile is asked
      // before 0 is recorded.
      if (crc != 0 || (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(op->Name, 0))) addDiskInfo(op->Name, crc);
      if (ro->ResType() == ResourceType::Bytes) {
        // A Bytes file is used from the cache by name, as a downloaded one is. The share of
        // the total that the cache load would have credited is credited here, or a caller
        // waiting for the total would wait for ever.
        req->m_Resource = Ref<BaseLoadedResource>(new BaseLoadedResource(op->Name));
        if (ro->GetNotify()) ro->GetNotify()->AddDownloadBytes(ro->GetTotalSize());
      } else {
        // The file is in the cache now, so other types are opened from there, with the same notify
        // and size.
        LoadResFromCacheData(op->Name, ro->ResType(), ro->GetNotify(), ro->GetTotalSize());
      }
    }
  }
  // Must stay last: the steps above still read the operation's name, notify and size, and once
  // pooled it may be reused.
  op->OnRelease();
  ReturnToPool(op);
}

}  // namespace OvyraExtend::Game::ResourceLoader
