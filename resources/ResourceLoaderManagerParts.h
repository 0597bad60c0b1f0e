#pragma once
// The loader's plain parts. ResourceLoaderManager holds one of each and keeps its static
// names as forwarders, so each part can be made and checked on its own: where files live
// and where they are fetched from, the table of requests, the file-existence map with its
// filler thread, and the watched files whose progress the loading screen shows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resources/BaseLoadedResource.h"
#include "resources/ResLoadRequest.h"
#include "resources/ResourceType.h"
#include "resources/VersionInfo.h"

namespace OvyraExtend::Game::ResourceLoader {

// The loader's error line ("[AssetBundleManager] ..."); callable from any thread.
void LogLoaderError(const std::string& text);

// "a" + "/" + "b", with one slash between and nothing added to an empty side.
std::string CombinePath(const std::string& a, const std::string& b);

// Where files live and where they are fetched from, for the running platform.
class LoaderPlaces {
 public:
  // Platform folder name; empty on platforms without one.
  static std::string PlatformName();
  static std::string FileProtocol();
  static std::string StreamingProtocol();
  static std::string StreamingAssetsPath();

  // The package folder as the platform reads it (a jar path on Android), taken once.
  const std::string& RealStreamingPath();
  const std::string& RealStreamingWithoutPath();
  // "<protocol><package>/Pkg/<file>": a package file fetched by URL.
  std::string PackageURL(const std::string& file);
  // "<package>/Pkg/<md5>.bkg": a packaged bundle opened in place.
  std::string PackageBundlePath(const std::string& md5Name);

  // Picks the platform's cache directory; on desktop players names are recorded too.
  void ChooseCacheDirectory();
  const std::optional<std::string>& CacheDataPath() const { return cacheDataPath_; }
  void SetCacheDataPath(std::string dir) { cacheDataPath_ = std::move(dir); }
  bool RecordsNames() const { return recordNames_; }

  // The platform override read by the development set-up, else the running platform's.
  std::string Platform() const { return platform_.empty() ? PlatformName() : platform_; }
  // A leading '|' switches to CRC names, which live under "_Hash/".
  void SetSourceURL(std::string serverPath);
  void SetSourceDirectory(const std::string& relativePath);
  // Reads "Platform.txt" and the server from "AssetBundleServerURL.txt" or the built-in
  // text of that name; false when no server is given.
  bool SetDevelopmentServer();
  const std::string& BaseURL() const { return baseURL_; }
  void SetBaseURL(std::string url) { baseURL_ = std::move(url); }
  bool UsesCRCNames() const { return useCRCNames_; }
  // The name asked of the server: "{0}_{1:x}" with CRC names, else the MD5 name.
  std::string DownloadName(const std::string& md5Name, uint32_t crc) const;

 private:
  std::string platform_;
  std::string baseURL_;
  bool useCRCNames_ = false;
  bool recordNames_ = false;
  std::optional<std::string> cacheDataPath_;
  std::optional<std::string> streamingPath_;
  std::optional<std::string> streamingWithoutPath_;
};

// The requests by MD5 name, each with its reference count, resource and error.
class LoaderRequests {
 public:
  using Map = std::unordered_map<std::string, OvyraEngine::Ref<ResLoadRequest>>;
  using Names = std::vector<std::string>;

  Map& Entries() { return map_; }
  ResLoadRequest* Find(const std::string& md5Name) const;
  bool Contains(const std::string& md5Name) const { return map_.count(md5Name) != 0; }
  // Requested and still without a resource.
  bool Pending(const std::string& md5Name) const;
  // The resource once it and every dependency have loaded; error holds the first error met.
  OvyraEngine::Ref<BaseLoadedResource> Resolve(const std::string& md5Name, const Names* deps, std::string& error) const;
  // Gives back up to count references of the name and as many of each dependency; what
  // falls below one is unloaded and dropped.
  void Release(const std::string& md5Name, const Names* deps, bool isThorough, int count);
  void Clear() { map_.clear(); }

 private:
  void Drop(Map::iterator it, bool isThorough);

  Map map_;
};

// Whether each cache file exists, asked of the disk once. A filler thread answers for the
// whole version list at start-up while the main thread asks and adds.
class FileExistMap {
 public:
  bool Cached(const std::string& md5Name, bool& exists) const;
  void Cache(const std::string& md5Name, bool exists);
  // The cached answer, else the disk's in dir (none: not there), remembered.
  bool Check(const std::optional<std::string>& dir, const std::string& md5Name);
  // Asks the disk for every listed name, on the calling thread.
  void Fill(const std::string& dir, const VersionInfo::InfoMap& infos);
  // Fills on a thread of its own: false while an earlier filler has not been joined.
  bool StartFill(std::string dir, VersionInfo::InfoMap infos);
  bool IsFilling() const { return filling_.load(); }
  void Join();
  // Joins the filler, then forgets every answer.
  void Clear();

 private:
  mutable std::mutex lock_;
  std::unordered_map<std::string, bool> map_;
  std::atomic<bool> filling_{false};
  std::jthread thread_;  // last: joins before the map goes
};

// The files whose download the loading screen follows: their total size, and how much of
// it is already here.
class WatchedFiles {
 public:
  struct Entry {
    uint32_t size = 0;
    bool present = false;  // in the cache or the package already
    const std::vector<std::string>* deps = nullptr;
  };
  // None when the name is not listed.
  using Lookup = std::function<std::optional<Entry>(const std::string&)>;

  // Watches the names and their dependencies. The total then counts only what is still to
  // come, and the downloaded size starts at zero.
  void SetList(const std::vector<std::string>& names, const Lookup& lookup);
  // Counts a finished file once, watched or not.
  void AddDownloaded(const std::string& md5Name, uint32_t size);
  bool IsWatched(const std::string& md5Name) const { return files_.count(md5Name) != 0; }
  const std::unordered_map<std::string, uint32_t>& Files() const { return files_; }
  int32_t TotalSize() const { return totalSize_; }
  int64_t DownloadedSize() const { return downloadedSize_; }
  // Makes each watched file that exists says is missing, at its listed size, in dir; stops
  // at the first failure with its text in error.
  bool CreateAll(const std::string& dir, const std::function<bool(const std::string&)>& exists,
                 std::string& error) const;
  void Clear();

 private:
  void Add(const std::string& md5Name, const Entry& e);

  std::unordered_map<std::string, uint32_t> files_;
  int32_t totalSize_ = 0;
  std::unordered_set<std::string> downloaded_;
  int64_t downloadedSize_ = 0;
};

}  // namespace OvyraExtend::Game::ResourceLoader
