#pragma once
// The asset-bundle loader: a static service plus one component, on the persistent scene
// object "AssetBundleManager", that the engine ticks every frame. Its places, request
// table, file-existence map and watched files are plain parts (ResourceLoaderManagerParts.h)
// that the static names forward to; this class keeps the version list, the disk indexes,
// package reads and the hand-over of finished downloads.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "resources/BaseLoadOperation.h"
#include "resources/DiskInfo.h"
#include "resources/Download.h"
#include "resources/DownloadNotify.h"
#include "resources/LoadOperations.h"
#include "resources/LoadVersionInfoOperation.h"
#include "resources/ResLoadRequest.h"
#include "resources/ResourceLoaderManagerParts.h"
#include "resources/ResourceType.h"
#include "resources/VersionInfo.h"

namespace OvyraExtend::Game::ResourceLoader {

class ResourceLoaderManager : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(ResourceLoaderManager)
 public:
  enum class LogMode : int { All = 0, JustErrors = 1 };
  enum class LogType : int { Info = 0, Warning = 1, Error = 2 };
  using RequestTable = LoaderRequests::Map;

  // How many numbered cache directories ("<cache>0", "<cache>1", ...) the set-up tries
  // after the cache directory itself.
  static constexpr int MaxCacheDirAttempts = 10;
  // The blocking read of the read-only index gives up after this long.
  static constexpr int ReadOnlyIndexTimeoutMs = 30000;

  // ---- set-up and shutdown ----
  static OvyraEngine::Ref<LoadVersionInfoOperation> Initialize();
  static OvyraEngine::Ref<LoadVersionInfoOperation> LoadVersionInfo();
  static void OnLoadVersionInfo();
  static bool IsVersionLoaded();
  static void Destory();
  // Destory, then forgets every table, flag and path (restarts and tests).
  static void ResetState();

  // ---- places and URLs ----
  static std::string GetRealCacheDataPath();
  static std::string realCacheDataPath() { return GetRealCacheDataPath(); }
  static std::string GetPlatform();
  static void SetSourceAssetBundleURL(std::string serverPath);
  static void SetDevelopmentAssetBundleServer();
  static void SetSourceAssetBundleDirectory(const std::string& relativePath);
  static std::string GetStreamingAssetsPath();
  // Platform folder name of the running platform; empty on platforms without one.
  static std::string GetPlatformName();
  static std::string GetFileProtocol();
  static std::string GetStreamingProtocol();
  static const std::string& realStreamingPath();
  static const std::string& realStreamingWithoutPath();

  // ---- properties ----
  static const std::string& BaseDownloadingURL() { return s_places.BaseURL(); }
  static void SetBaseDownloadingURL(std::string url) { s_places.SetBaseURL(std::move(url)); }
  static LogMode logMode() { return m_LogMode; }
  static void SetLogMode(LogMode m) { m_LogMode = m; }
  static bool WatiForPlayerSure() { return bWatiForPlayerSure; }
  static void SetWatiForPlayerSure(bool on);
  static RequestTable& LoadedResources() { return s_requests.Entries(); }
  static std::list<OvyraEngine::Ref<BaseLoadOperation>>& InProgressOperations() { return m_InProgressOperations; }
  static const std::unordered_map<std::string, std::string>& MD5Name() { return m_MD5Name; }
  static VersionInfo* GetVersionInfo() { return m_VersionInfo.get(); }
  static DiskInfo* GetDiskInfo() { return m_DiskInfo.get(); }
  static DiskInfo* GetReadOnlyDiskInfo() { return m_ReadOnlyDiskInfo.get(); }

  // ---- names and lookups ----
  static void Log(LogType type, const std::string& text);
  static std::string GetResMD5Name(const std::string& bundleName);
  static std::string Md5String(const std::string& text);
  static bool CheckCRC() { return _checkCRC; }
  static void SetCheckCRC(bool on) { _checkCRC = on; }
  static bool IsInResource(const std::string& md5Name);
  static uint32_t GetResourceSizeMD5(const std::string& md5Name);
  static int64_t getFileSizeFromVersion(const std::string& md5Name);
  static bool IsOnLocalDisk(const std::string& md5Name, uint32_t crc);
  static bool _IsOnDisk(const std::string& md5Name);
  static bool IsOnDisk(const std::string& md5Name);
  static bool IsAssetBundleDownloaded(const std::string& md5Name);
  static void addDiskInfo(const std::string& md5Name, uint32_t crc);
  // The name asked of the server for a file: "{0}_{1:x}" with CRC names, else the MD5 name.
  static std::string GetDownloadName(const std::string& md5Name, uint32_t crc);

  // ---- file-existence map ----
  static bool checkDiskFileExist(const std::string& md5Name);
  static bool checkDiskFileExistsCached(const std::string& md5Name, bool& exists);
  static void cacheFileExistsInfo(const std::string& md5Name, bool exists);
  static void startFillFileExistInfo(VersionInfo::InfoMap infos);
  static bool IsFillingFileExist() { return s_fileExist.IsFilling(); }
  // Waits for the filler thread to end (tests and shutdown).
  static void JoinFileExistFiller();

  // ---- package reads ----
  static void LoadResFromStreamingData(ResourceType type, const std::string& md5Name,
                                       OvyraEngine::Ref<DownloadNotify> notify, uint32_t size);
  static void LoadVersionFromStreamingData(ResourceType type, const std::string& name,
                                           OvyraEngine::Ref<DownloadNotify> notify, uint32_t size);

  // ---- requests (the parts the version list and the downloads need) ----
  static bool LoadResourceInternal(const std::string& md5Name, ResourceType type, bool versionMode,
                                   const std::string& origin, OvyraEngine::Ref<DownloadNotify> notify);
  static OvyraEngine::Ref<BaseLoadedResource> GetLoadedResource(const std::string& md5Name, std::string& error);
  static void UnloadResourceMD5(const std::string& md5Name, bool isThorough, int count);
  static void OnDownloadFinish(Download::ReqInfo& req);
  static void addWatchDownloadedFile(const std::string& md5Name);

  // ---- loads, unloads, preloads and watched files (ResourceLoaderRequests.cpp) ----
  static std::optional<std::string> LoadResource(const std::string& resName, ResourceType type, bool versionMode,
                                                 OvyraEngine::Ref<DownloadNotify> notify);
  static std::optional<std::string> LoadResource(const std::string& resName, ResourceType type,
                                                 OvyraEngine::Ref<DownloadNotify> notify = nullptr);
  static void LoadDependencies(const std::string& md5Name, OvyraEngine::Ref<DownloadNotify> notify);
  static void UnloadResource(const std::string& resName, bool isThorough, int count);
  static OvyraEngine::Ref<LoadAssetOperation> LoadAssetAsync(const std::string& assetBundleName,
                                                             const std::string& assetName,
                                                             const OvyraEngine::Type* type);
  static OvyraEngine::Ref<LoadFileOperation> LoadFileAsync(const std::string& filePath, ResourceType type);
  static OvyraEngine::Ref<LoadLevelOperation> LoadLevelAsync(const std::string& assetBundleName,
                                                             const std::string& levelName, bool isAdditive,
                                                             OvyraEngine::Ref<DownloadNotify> notify);
  static OvyraEngine::Ref<JustLoadOperation> LoadBundleAsync(const std::string& assetBundleName);
  static void ReleaseLoadBundleAsyncOperation(const OvyraEngine::Ref<JustLoadOperation>& op);
  static OvyraEngine::Ref<LoadedAssetBundle> LoadBundleSync(const std::string& assetBundleName);
  static OvyraEngine::Ref<LoadMainDepsOperation> LoadAllDeps(OvyraEngine::Ref<DownloadNotify> notify);
  static bool PreloadResource(const std::string& resName, OvyraEngine::Ref<DownloadNotify> notify);
  static bool PreloadResourceMD5(const std::string& md5Name, const std::string& resName,
                                 OvyraEngine::Ref<DownloadNotify> notify);
  static int PreloadSetCount() { return static_cast<int>(m_PeloadSet.size()); }
  static void SetWatchFileList(const std::vector<std::string>& md5Names);
  static int32_t GetWatchFileTotalSize() { return s_watched.TotalSize(); }
  static int32_t GetWatchFileDowloadedSize() { return static_cast<int32_t>(s_watched.DownloadedSize()); }
  static bool CreateAllWatchFiles();
  // Opens a bundle shipped in the package ("{0}/Pkg/{1}.bkg") in place.
  static void LoadABFromStreamingData(const std::string& md5Name, OvyraEngine::Ref<DownloadNotify> notify,
                                      uint32_t size);

  static inline std::function<void(const std::string&)> ErrorCallBack;
  static inline std::string VersionInfoName = "VersionInfo";
  static inline std::string VersionInfoSaveName = "VersionInfo";
  static inline bool bUseCacheVersion = false;

  // One poll of the in-progress operations; the component's Update.
  static void PollOperations();

 protected:
  void Update() override { PollOperations(); }

 private:
  static void ProcessFinishedOperation(const OvyraEngine::Ref<BaseLoadOperation>& op);
  static void LoadResFromCacheData(const std::string& md5Name, ResourceType type,
                                   OvyraEngine::Ref<DownloadNotify> notify, uint32_t size);
  static OvyraEngine::Ref<LoadedAssetBundle> _LoadBundleSync(const std::string& md5Name);
  static bool PreloadResourceInternal(const std::string& md5Name, const std::string& resName,
                                      OvyraEngine::Ref<DownloadNotify> notify);
  static bool PreloadResourceInternal_Imp(const std::string& md5Name, const std::string& resName,
                                          OvyraEngine::Ref<DownloadNotify> notify);
  static bool PreloadDependencies(const std::string& md5Name, OvyraEngine::Ref<DownloadNotify> notify);
  // Cache index holds it with the listed CRC and the file exists.
  static bool InCache(const std::string& md5Name, uint32_t crc);

  static inline LogMode m_LogMode = LogMode::All;
  static inline std::vector<std::string> m_ActiveVariants;
  static inline std::unique_ptr<VersionInfo> m_VersionInfo;
  static inline std::unique_ptr<DiskInfo> m_DiskInfo;
  static inline std::unique_ptr<DiskInfo> m_ReadOnlyDiskInfo;
  static inline LoaderPlaces s_places;
  static inline LoaderRequests s_requests;
  static inline FileExistMap s_fileExist;  // its filler joins at exit if nobody did
  static inline WatchedFiles s_watched;
  static inline std::unordered_set<std::string> m_PeloadSet;
  static inline std::list<OvyraEngine::Ref<BaseLoadOperation>> m_InProgressOperations;
  static inline std::unordered_map<std::string, std::string> m_MD5Name;
  static inline bool bWatiForPlayerSure = false;
  static inline bool _checkCRC = false;
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> s_object;
};

}  // namespace OvyraExtend::Game::ResourceLoader
