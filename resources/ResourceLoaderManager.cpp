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
#include "resources/interop/Vade.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Application;
using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;
using OvyraEngine::RuntimePlatform;
namespace fs = std::filesystem;

OVYRA_TYPE_IMPL(ResourceLoaderManager, ScriptBehaviour, "OvyraExtend.Game.ResourceLoader", OvyraEngine::kGameModule,
                OvyraEngine::kTypeNone)

namespace {

std::string Combine(const std::string& a, const std::string& b) {
  if (b.empty()) return a;
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

// ---------------------------------------------------------------- places and URLs

std::string ResourceLoaderManager::GetPlatformName() {
  switch (Application::platform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer: return "OSX";
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::WindowsPlayer: return "Windows";
    case RuntimePlatform::IPhonePlayer: return "iOS";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::WebGLPlayer: return "WebGL";
    default: return {};
  }
}

std::string ResourceLoaderManager::GetFileProtocol() {
  const auto p = Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::WindowsPlayer ? "file:///" : "file://";
}

std::string ResourceLoaderManager::GetStreamingProtocol() {
  return Application::platform() == RuntimePlatform::Android ? "jar:file://" : GetFileProtocol();
}

const std::string& ResourceLoaderManager::realStreamingPath() {
  if (!s_realStreamingPath)
    s_realStreamingPath = Application::platform() == RuntimePlatform::Android ? Application::dataPath() + "!/assets"
                                                                              : Application::streamingAssetsPath();
  return *s_realStreamingPath;
}

const std::string& ResourceLoaderManager::realStreamingWithoutPath() {
  if (!s_realStreamingWithoutPath)
    s_realStreamingWithoutPath = Application::platform() == RuntimePlatform::Android
                                     ? Application::dataPath() + "!assets"
                                     : Application::streamingAssetsPath();
  return *s_realStreamingWithoutPath;
}

std::string ResourceLoaderManager::GetRealCacheDataPath() {
  if (!_realCacheDataPath) {
    Log(LogType::Error, "Please init AssetBundleManager First");
    return {};
  }
  return *_realCacheDataPath;
}

std::string ResourceLoaderManager::GetPlatform() { return m_Platform.empty() ? GetPlatformName() : m_Platform; }

void ResourceLoaderManager::SetSourceAssetBundleURL(std::string serverPath) {
  if (!serverPath.empty() && serverPath[0] == '|') {
    serverPath.erase(0, 1);
    m_useCRCName = true;
  }
  if (serverPath.empty() || serverPath.back() != '/') serverPath += '/';
  m_BaseDownloadingURL = serverPath + "_" + GetPlatform() + (m_useCRCName ? "/_Hash/" : "/");
}

void ResourceLoaderManager::SetDevelopmentAssetBundleServer() {
  if (auto p = ReadText("Platform.txt")) m_Platform = *p;
  std::string url;
  if (auto t = ReadText("AssetBundleServerURL.txt")) {
    url = Trim(*t);
  } else if (auto asset = OvyraEngine::Resources::Load<OvyraEngine::TextAsset>("AssetBundleServerURL")) {
    url = Trim(asset->text());
  }
  if (url.empty()) {
    Log(LogType::Error, "AssetBundleServer URL could not be found.");
    return;
  }
  SetSourceAssetBundleURL(url);
}

void ResourceLoaderManager::SetSourceAssetBundleDirectory(const std::string& relativePath) {
  m_BaseDownloadingURL = GetStreamingAssetsPath() + relativePath;
}

std::string ResourceLoaderManager::GetStreamingAssetsPath() {
  auto slashes = [](std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
  };
  if (Application::isEditor()) return "file://" + slashes(fs::current_path().string());
  if (Application::isMobilePlatform()) return Application::streamingAssetsPath();
  return "file://" + Application::streamingAssetsPath();
}

void ResourceLoaderManager::SetWatiForPlayerSure(bool on) {
  bWatiForPlayerSure = on;
  Download::SetWatiForPlayerSure(on);
}

// ---------------------------------------------------------------- set-up

void ResourceLoaderManager::ChooseCacheDirectory() {
  std::string dir;
  switch (Application::platform()) {
    case RuntimePlatform::Android: dir = Combine(Application::persistentDataPath(), GetPlatformName()); break;
    case RuntimePlatform::IPhonePlayer: dir = Combine(Application::temporaryCachePath(), GetPlatformName()); break;
    default:
      dir = Combine(Combine(Application::dataPath(), ".Cache"), GetPlatformName());
      recordName = true;
      break;
  }
  _realCacheDataPath = dir;
}

Ref<LoadVersionInfoOperation> ResourceLoaderManager::Initialize() {
  ResourceUnpackThreadMgr::Start();
  m_DiskInfo = std::make_unique<DiskInfo>();
  m_VersionInfo = std::make_unique<VersionInfo>();
  m_ReadOnlyDiskInfo = std::make_unique<DiskInfo>();
  ChooseCacheDirectory();

  const std::string base = *_realCacheDataPath;
  bool opened = m_DiskInfo->Setup(Combine(base, "DiskInfo"));
  for (int i = 0; !opened && i < MaxCacheDirAttempts; ++i) {
    const std::string dir = base + std::to_string(i);
    if (m_DiskInfo->Setup(Combine(dir, "DiskInfo"))) {
      _realCacheDataPath = dir;
      opened = true;
    }
  }
  if (!opened) {
    // Without a writable cache every file is fetched again each time; the game still runs.
    Log(LogType::Error, Format("no writable cache directory at {0} or {0}0..{0}{1}", base, MaxCacheDirAttempts - 1));
    m_DiskInfo.reset();
  }

  const std::string roUrl = Format("{0}{1}/Pkg/DiskInfo", GetStreamingProtocol(), realStreamingPath());
  auto req = OvyraEngine::WebRequest::Get(roUrl);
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

  Log(LogType::Info, Format("init cache path {0}", *_realCacheDataPath));
  Vade::SetCachePath(*_realCacheDataPath);

  s_object = OvyraEngine::GameObject::Create("AssetBundleManager");
  s_object->AddComponent<ResourceLoaderManager>();
  OvyraEngine::EngineObject::DontDestroyOnLoad(s_object.Get());

  OvyraEngine::WebRequest::SetConnectionLimitPerHost(10);
  Download::instance()->Init(
      m_BaseDownloadingURL, 10, 10, [](Download::ReqInfo& r) { OnDownloadFinish(r); }, 2, *_realCacheDataPath);
  return LoadVersionInfo();
}

Ref<LoadVersionInfoOperation> ResourceLoaderManager::LoadVersionInfo() {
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
  if (!m_VersionInfo) m_VersionInfo = std::make_unique<VersionInfo>();
  if (!m_VersionInfo->Setup(*data, true, &err)) {
    Log(LogType::Error, "VersionInfo: " + err);
    return;
  }
  if (!m_fileExistThread.joinable()) {
    _fillingFileExist = true;
    m_fileExistThread = std::jthread([infos = m_VersionInfo->CopyInfos()]() mutable {
      startFillFileExistInfo(std::move(infos));
    });
  }
}

bool ResourceLoaderManager::IsVersionLoaded() { return m_VersionInfo && m_VersionInfo->IsLoaded(); }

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
  Destory();
  if (s_object && s_object->IsAlive()) OvyraEngine::EngineObject::DestroyImmediate(s_object.Get());
  s_object.Reset();
  m_LogMode = LogMode::All;
  m_BaseDownloadingURL.clear();
  m_ActiveVariants.clear();
  m_VersionInfo.reset();
  m_ReadOnlyDiskInfo.reset();
  {
    std::lock_guard lk(m_fileExistLock);
    m_fileExistMap.clear();
  }
  m_Platform.clear();
  m_LoadedResources.clear();
  m_PeloadSet.clear();
  m_InProgressOperations.clear();
  m_MD5Name.clear();
  m_useCRCName = false;
  bWatiForPlayerSure = false;
  Download::SetWatiForPlayerSure(false);
  _realCacheDataPath.reset();
  WatchDownloadedFiles.clear();
  WatchFileDownloadedSize = 0;
  WatcheFiles.clear();
  WatchFileTotalSize = 0;
  recordName = false;
  _checkCRC = false;
  s_realStreamingPath.reset();
  s_realStreamingWithoutPath.reset();
  ErrorCallBack = nullptr;
  VersionInfoName = "VersionInfo";
  VersionInfoSaveName = "VersionInfo";
  bUseCacheVersion = false;
}
static const bool kResetRegistered =
    OvyraEngine::ProcessState::OnReset("resource loader",
        OvyraEngine::ProcessState::Layer::Services, &ResourceLoaderManager::ResetState);

// ---------------------------------------------------------------- names and lookups

void ResourceLoaderManager::Log(LogType type, const std::string& text) {
  if (type == LogType::Error) Debug::LogError("[AssetBundleManager] " + text);
}

std::string ResourceLoaderManager::GetResMD5Name(const std::string& bundleName) {
  std::string md5 = Vade::MD5String(bundleName);
  if (recordName) m_MD5Name[md5] = bundleName;
  return md5;
}

std::string ResourceLoaderManager::Md5String(const std::string& text) { return Vade::MD5String(text); }

bool ResourceLoaderManager::IsInResource(const std::string& md5Name) {
  return m_VersionInfo && m_VersionInfo->GetResourceInfo(md5Name) != nullptr;
}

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
  if (const auto* deps = m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr)
    for (const auto& d : *deps)
      if (!_IsOnDisk(d)) return false;
  return true;
}

bool ResourceLoaderManager::IsAssetBundleDownloaded(const std::string& md5Name) {
  return m_LoadedResources.count(md5Name) != 0;
}

void ResourceLoaderManager::addDiskInfo(const std::string& md5Name, uint32_t crc) {
  if (!m_DiskInfo) {
    Log(LogType::Error, "m_DiskInfo not inited.");
    return;
  }
  m_DiskInfo->AddFile(md5Name, crc);
  cacheFileExistsInfo(md5Name, true);
}

std::string ResourceLoaderManager::GetDownloadName(const std::string& md5Name, uint32_t crc) {
  return m_useCRCName ? Format("{0}_{1:x}", md5Name, crc) : md5Name;
}

// ---------------------------------------------------------------- file-existence map

bool ResourceLoaderManager::checkDiskFileExistsCached(const std::string& md5Name, bool& exists) {
  // Always locked: the filler may start at any time, and an uncontended lock costs little.
  std::lock_guard lk(m_fileExistLock);
  auto it = m_fileExistMap.find(md5Name);
  if (it == m_fileExistMap.end()) return false;
  exists = it->second;
  return true;
}

void ResourceLoaderManager::cacheFileExistsInfo(const std::string& md5Name, bool exists) {
  std::lock_guard lk(m_fileExistLock);
  m_fileExistMap[md5Name] = exists;
}

bool ResourceLoaderManager::checkDiskFileExist(const std::string& md5Name) {
  bool exists = false;
  if (checkDiskFileExistsCached(md5Name, exists)) return exists;
  std::error_code ec;
  exists = _realCacheDataPath && fs::exists(Combine(*_realCacheDataPath, md5Name), ec);
  cacheFileExistsInfo(md5Name, exists);
  return exists;
}

void ResourceLoaderManager::startFillFileExistInfo(VersionInfo::InfoMap infos) {
  const double start = OvyraEngine::Clock::Get().MonotonicSeconds();
  const std::string dir = _realCacheDataPath.value_or(std::string());
  try {
    for (const auto& [name, info] : infos) {
      try {
        std::error_code ec;
        const std::string file(name);
        const bool exists = fs::exists(Combine(dir, file), ec);
        if (ec) throw fs::filesystem_error("exists", Combine(dir, file), ec);
        cacheFileExistsInfo(file, exists);
      } catch (const std::exception& e) {
        Log(LogType::Error, e.what());
      }
    }
    Log(LogType::Info,
        "[FFE] Completed in " + fmt::format("{:.3f}", OvyraEngine::Clock::Get().MonotonicSeconds() - start) + "s");
  } catch (...) {
  }
  infos.clear();
  _fillingFileExist = false;
}

void ResourceLoaderManager::JoinFileExistFiller() {
  if (m_fileExistThread.joinable()) m_fileExistThread.join();
}

// ---------------------------------------------------------------- package reads

void ResourceLoaderManager::LoadResFromStreamingData(ResourceType type, const std::string& md5Name,
                                                     Ref<DownloadNotify> notify, uint32_t size) {
  if (type == ResourceType::AssetBundle) {
    LoadABFromStreamingData(md5Name, notify, size);
    return;
  }
  if (notify) notify->SetTotalBytes(notify->TotalBytes() + size);
  auto req = OvyraEngine::WebRequest::Get(
      Format("{0}{1}/Pkg/{2}.bkg", GetStreamingProtocol(), realStreamingPath(), md5Name));
  req->Send();
  Ref<LoadResFromReadOnlyDiskOperation> op(new LoadResFromReadOnlyDiskOperation());
  op->OnInit(md5Name, type, req, notify, size);
  m_InProgressOperations.push_back(op);
}

void ResourceLoaderManager::LoadVersionFromStreamingData(ResourceType type, const std::string& name,
                                                         Ref<DownloadNotify> notify, uint32_t size) {
  if (notify) notify->SetTotalBytes(notify->TotalBytes() + size);
  auto req =
      OvyraEngine::WebRequest::Get(Format("{0}{1}/Pkg/{2}", GetStreamingProtocol(), realStreamingPath(), name));
  req->Send();
  Ref<LoadResFromReadOnlyDiskOperation> op(new LoadResFromReadOnlyDiskOperation());
  op->OnInit(name, type, req, notify, size);
  m_InProgressOperations.push_back(op);
}

// LoadResFromCacheData is with the other bundle loads in ResourceLoaderRequests.cpp.

// ---------------------------------------------------------------- requests

bool ResourceLoaderManager::LoadResourceInternal(const std::string& md5Name, ResourceType type, bool versionMode,
                                                 const std::string& origin, Ref<DownloadNotify> notify) {
  Ref<ResLoadRequest> req;
  bool isNew = false;
  auto it = m_LoadedResources.find(md5Name);
  if (it != m_LoadedResources.end()) {
    req = it->second;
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
    if (IsOnLocalDisk(md5Name, info->CRCValue)) {
      if (notify) notify->SetTotalBytes(notify->TotalBytes() + info->Size);
      LoadResFromCacheData(md5Name, type, notify, info->Size);
    } else if (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(md5Name, info->CRCValue)) {
      if (notify) notify->SetTotalBytes(notify->TotalBytes() + info->Size);
      LoadResFromStreamingData(type, md5Name, notify, info->Size);
    } else {
      const bool queued = Download::instance()->addToLoadQueue(
          GetDownloadName(md5Name, info->CRCValue), md5Name, _checkCRC ? info->CRCValue : 0, notify, info->Size,
          false, info->CRCValue);
      if (queued && notify) {
        int64_t add = info->Size;
        if (type != ResourceType::Bytes) add += info->Size;  // loaded from the cache afterwards
        notify->SetTotalBytes(notify->TotalBytes() + add);
      }
    }
  }
  if (isNew) m_LoadedResources[md5Name] = req;
  return false;
}

Ref<BaseLoadedResource> ResourceLoaderManager::GetLoadedResource(const std::string& md5Name, std::string& error) {
  error.clear();
  auto it = m_LoadedResources.find(md5Name);
  if (it == m_LoadedResources.end()) return nullptr;
  if (it->second->m_ErrorString) {
    error = *it->second->m_ErrorString;
    return nullptr;
  }
  if (!it->second->m_Resource) return nullptr;
  if (const auto* deps = m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr) {
    for (const auto& d : *deps) {
      auto dit = m_LoadedResources.find(d);
      if (dit == m_LoadedResources.end()) return nullptr;
      if (dit->second->m_ErrorString) {
        error = *dit->second->m_ErrorString;
        return nullptr;
      }
      if (!dit->second->m_Resource) return nullptr;
    }
  }
  return it->second->m_Resource;
}

void ResourceLoaderManager::UnloadResourceMD5(const std::string& md5Name, bool isThorough, int count) {
  auto it = m_LoadedResources.find(md5Name);
  if (it == m_LoadedResources.end()) return;
  auto drop = [isThorough](RequestTable::iterator i) {
    if (i->second->m_Resource) {
      i->second->m_Resource->OnUnload(isThorough);
      i->second->m_Resource.Reset();
    }
    m_LoadedResources.erase(i);
  };
  const int n = std::min(it->second->m_ReferencedCount, count);
  it->second->m_ReferencedCount -= n;
  if (it->second->m_ReferencedCount < 1) drop(it);
  if (const auto* deps = m_VersionInfo ? m_VersionInfo->GetAllDependencies(md5Name) : nullptr) {
    for (const auto& d : *deps) {
      auto dit = m_LoadedResources.find(d);
      if (dit == m_LoadedResources.end()) continue;
      if (dit->second->m_ReferencedCount < n) {
        // More releases than loads took: stop at zero rather than go negative.
        Log(LogType::Error, Format("Unload {0}: dependency {1} released below zero ({2} < {3})", md5Name, d,
                                   dit->second->m_ReferencedCount, n));
        dit->second->m_ReferencedCount = 0;
      } else {
        dit->second->m_ReferencedCount -= n;
      }
      if (dit->second->m_ReferencedCount < 1) drop(dit);
    }
  }
}

void ResourceLoaderManager::addWatchDownloadedFile(const std::string& md5Name) {
  if (WatchDownloadedFiles.insert(md5Name).second) WatchFileDownloadedSize += GetResourceSizeMD5(md5Name);
}

void ResourceLoaderManager::OnDownloadFinish(Download::ReqInfo& r) {
  const std::string& name = r.saveName;
  m_PeloadSet.erase(name);
  if (r.isError) {
    if (r.isPreload) return;
    const std::string text = Format("Failed downloading bundle {0} crcValue: {1}", name, r.crcValue);
    auto it = m_LoadedResources.find(name);
    if (it != m_LoadedResources.end()) it->second->m_ErrorString = text;
    if (ErrorCallBack) ErrorCallBack(name);
    return;
  }
  if (r.isStartByPreload) addWatchDownloadedFile(name);
  const uint32_t listCrc = m_VersionInfo ? m_VersionInfo->GetResourceCRC(name) : 0;
  const bool listed = IsInResource(name);
  auto it = m_LoadedResources.find(name);
  if (it != m_LoadedResources.end()) {
    if (it->second->m_RequestType == ResourceType::Bytes) {
      it->second->m_Resource = Ref<BaseLoadedResource>(new BaseLoadedResource(name));
      if (listed) addDiskInfo(name, listCrc);
      return;
    }
    if (!r.isPreload) LoadResFromCacheData(name, it->second->m_RequestType, r.notify, r.totalSize);
  }
  if (r.crcValue != 0)
    addDiskInfo(name, r.crcValue);
  else if (listed)
    addDiskInfo(name, listCrc);
}

void ResourceLoaderManager::PollOperations() {
  if (bWatiForPlayerSure) return;
  for (auto it = m_InProgressOperations.begin(); it != m_InProgressOperations.end();) {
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
  if (!disk) return;
  auto it = m_LoadedResources.find(op->Name);
  if (it != m_LoadedResources.end()) {
    if (!disk->error.empty()) {
      const std::string text = Format("Failed downloading bundle {0} : {1}", op->Name, disk->error);
      Log(LogType::Error, text);
      it->second->m_ErrorString = text;
      if (ErrorCallBack) ErrorCallBack(op->Name);
    } else if (op->LoadedResource) {
      it->second->m_Resource = op->LoadedResource;
    } else if (auto* ro = dynamic_cast<LoadResFromReadOnlyDiskOperation*>(disk)) {
      const uint32_t crc = m_ReadOnlyDiskInfo ? m_ReadOnlyDiskInfo->GetCRC(op->Name) : 0;
      if (crc != 0 || (m_ReadOnlyDiskInfo && m_ReadOnlyDiskInfo->HasFile(op->Name, 0))) addDiskInfo(op->Name, crc);
      if (ro->ResType() == ResourceType::Bytes) {
        // A Bytes file is used from the cache by name, as a downloaded one is. The share of
        // the total that the cache load would have credited is credited here, or a caller
        // waiting for the total would wait for ever.
        it->second->m_Resource = Ref<BaseLoadedResource>(new BaseLoadedResource(op->Name));
        if (ro->GetNotify()) ro->GetNotify()->AddDownloadBytes(ro->GetTotalSize());
      } else {
        LoadResFromCacheData(op->Name, ro->ResType(), ro->GetNotify(), ro->GetTotalSize());
      }
    }
  }
  op->OnRelease();
  ReturnToPool(op);
}

}  // namespace OvyraExtend::Game::ResourceLoader
