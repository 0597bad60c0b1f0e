/*
 * Filters a list of bundle names and feeds it to the loader in small batches from a frame tick.
 * SetStartLoad prepares the list once, updateLoad walks it with currentDownloadIndex, and
 * ReDownLoad filters it again for another pass. The loader is reached only through the function
 * table, and md5Infos points at the provider's own list, so erasing here changes that list.
 */
#include "resources/PreDownload.h"

#include "framework/DataManager.h"
#include "engine/Application.h"
#include "resources/ResourceLoaderManager.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {

using Game::ResourceLoader::ResourceLoaderManager;

PreDownload::Loader PreDownload::DefaultLoader() {
  Loader l;
  l.IsInResource = [](const std::string& m) { return ResourceLoaderManager::IsInResource(m); };
  l.IsOnDisk = [](const std::string& m) { return ResourceLoaderManager::IsOnDisk(m); };
  l.SetWatchFileList = [](const std::vector<std::string>& v) { ResourceLoaderManager::SetWatchFileList(v); };
  l.PreloadSetCount = [] { return ResourceLoaderManager::PreloadSetCount(); };
  l.PreloadResourceMD5 = [](const std::string& m) { ResourceLoaderManager::PreloadResourceMD5(m, std::string(), nullptr); };
  l.WatchFileTotalSize = [] { return ResourceLoaderManager::GetWatchFileTotalSize(); };
  l.WatchFileDownloadedSize = [] { return ResourceLoaderManager::GetWatchFileDowloadedSize(); };
  l.Reachability = [] { return static_cast<int>(OvyraEngine::Application::internetReachability()); };
  l.DownloadInfos = []() -> std::vector<std::string>* {
    auto& p = DataManager::globalDataProvider;
    return p ? &p->DownloadInfos : nullptr;
  };
  return l;
}

void PreDownload::SetStartLoad(bool on) {
  _startLoad = on;
  // Switching off keeps the list and the index, so a later start resumes where it stopped; only
  // Reset makes the list be prepared again.
  if (!on || md5Infos) return;
  auto* list = loader_.DownloadInfos ? loader_.DownloadInfos() : nullptr;
  if (!list) return;
  // Walks backwards so that an erase shifts only entries already checked.
  for (size_t i = list->size(); i-- > 0;)
    if (!loader_.IsInResource((*list)[i])) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
  // Set before the on-disk filter, so the watch list also holds files that are already there.
  loader_.SetWatchFileList(*list);
  FilterMd5Info();
}

void PreDownload::Reset() {
  _startLoad = false;
  md5Infos = nullptr;
  currentDownloadIndex = 0;
}

void PreDownload::FilterMd5Info() {
  if (!md5Infos) md5Infos = loader_.DownloadInfos ? loader_.DownloadInfos() : nullptr;
  if (!md5Infos) return;
  for (size_t i = md5Infos->size(); i-- > 0;)
    if (loader_.IsOnDisk((*md5Infos)[i])) md5Infos->erase(md5Infos->begin() + static_cast<std::ptrdiff_t>(i));
}

void PreDownload::ReDownLoad() {
  FilterMd5Info();
  _startLoad = true;
  // Filtering may leave the index past the end: at index 10 with 3 names left, it restarts at 0.
  if (md5Infos && currentDownloadIndex >= static_cast<int>(md5Infos->size())) currentDownloadIndex = 0;
}

// Reads the network state at most once in 30 seconds: a read at 100 is reused until 130. change is
// true only on the call that took a fresh reading.
int PreDownload::getInternetReachability(float now, bool& change) {
  if (now < nextUpdateInternetReachability) {
    change = false;
    return networkReachability;
  }
  change = true;
  nextUpdateInternetReachability = now + 30;
  networkReachability = loader_.Reachability ? loader_.Reachability() : 0;
  return networkReachability;
}

void PreDownload::updateLoad(float time) {
  if (!_startLoad || !ResourceManager::Running || time < nextUpdateLoadTime) return;
  nextUpdateLoadTime = time + 0.1f;
  if (loader_.PreloadSetCount() >= PreloadQueueMaxCount) return;
  const int count = md5Infos ? static_cast<int>(md5Infos->size()) : 0;
  if (currentDownloadIndex < count) {
    bool change = false;
    int reach = getInternetReachability(time, change);
    // The tick that reads the reachability queues nothing; the next one does.
    if (reach == 0 || change || (reach == 1 && _isToggleWifi)) return;
    while (currentDownloadIndex < count) {
      // The count is read again before each name, so a full set ends the batch and the index marks
      // where a later tick goes on.
      if (loader_.PreloadSetCount() >= PreloadQueueMaxCount) return;
      loader_.PreloadResourceMD5((*md5Infos)[currentDownloadIndex]);
      ++currentDownloadIndex;
    }
  }
  // Reached once every name is queued or the list is empty; queued files may still be loading.
  _startLoad = false;
}

}  // namespace OvyraExtend
