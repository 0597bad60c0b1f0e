#pragma once
// Background pre-download: feeds the bundles listed in "configs/DownloadInfo.csv" a few at
// a time into the loader's preload set while the game runs, pausing without network (and,
// when asked, on carrier data). The resource manager owns one and ticks it every frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace OvyraExtend {

class PreDownload {
 public:
  // The loader calls made here; the resource loader's by default, fakes in tests.
  struct Loader {
    std::function<bool(const std::string&)> IsInResource;
    std::function<bool(const std::string&)> IsOnDisk;  // with all its dependencies
    std::function<void(const std::vector<std::string>&)> SetWatchFileList;
    std::function<int()> PreloadSetCount;
    std::function<void(const std::string&)> PreloadResourceMD5;
    std::function<int32_t()> WatchFileTotalSize;
    std::function<int32_t()> WatchFileDownloadedSize;
    std::function<int()> Reachability;  // 0 none, 1 carrier data, 2 local area network
    // The global provider's DownloadInfos (the list itself, filtered in place); null when
    // the tables are not loaded.
    std::function<std::vector<std::string>*()> DownloadInfos;
  };
  static Loader DefaultLoader();

  explicit PreDownload(Loader loader = DefaultLoader()) : loader_(std::move(loader)) {}

  bool StartLoad() const { return _startLoad; }
  // True while the list is not prepared also prepares it (filter, watch list).
  void SetStartLoad(bool on);
  void Reset();
  void Update(float time) { updateLoad(time); }
  void ReDownLoad();
  bool ToggleWifi() const { return _isToggleWifi; }
  void SetToggleWifi(bool on) { _isToggleWifi = on; }
  int32_t GetWatchFileTotalSize() const { return loader_.WatchFileTotalSize ? loader_.WatchFileTotalSize() : 0; }
  int32_t GetWatchFileDownloadedSize() const {
    return loader_.WatchFileDownloadedSize ? loader_.WatchFileDownloadedSize() : 0;
  }

  void updateLoad(float time);
  int getInternetReachability(float now, bool& change);
  void FilterMd5Info();

  static inline int PreloadQueueMaxCount = 10;
  // Files still to fetch: the provider's own list. Null before the first start.
  std::vector<std::string>* md5Infos = nullptr;
  int currentDownloadIndex = 0;
  float nextUpdateLoadTime = 0;
  float nextUpdateInternetReachability = 0;
  int networkReachability = 0;

 private:
  Loader loader_;
  bool _startLoad = false;
  bool _isToggleWifi = false;
};

}  // namespace OvyraExtend
