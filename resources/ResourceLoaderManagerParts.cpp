#include "resources/ResourceLoaderManagerParts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend::Game::ResourceLoader {

using OvyraEngine::Application;
using OvyraEngine::Format;
using OvyraEngine::Ref;
using OvyraEngine::RuntimePlatform;
namespace fs = std::filesystem;

namespace {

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

void LogLoaderError(const std::string& text) { OvyraEngine::Debug::LogError("[AssetBundleManager] " + text); }

std::string CombinePath(const std::string& a, const std::string& b) {
  if (b.empty()) return a;
  if (a.empty()) return b;
  return a.back() == '/' ? a + b : a + "/" + b;
}

// ---------------------------------------------------------------- places

std::string LoaderPlaces::PlatformName() {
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

std::string LoaderPlaces::FileProtocol() {
  const auto p = Application::platform();
  return p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::WindowsPlayer ? "file:///" : "file://";
}

std::string LoaderPlaces::StreamingProtocol() {
  return Application::platform() == RuntimePlatform::Android ? "jar:file://" : FileProtocol();
}

std::string LoaderPlaces::StreamingAssetsPath() {
  auto slashes = [](std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
  };
  if (Application::isEditor()) return "file://" + slashes(fs::current_path().string());
  if (Application::isMobilePlatform()) return Application::streamingAssetsPath();
  return "file://" + Application::streamingAssetsPath();
}

const std::string& LoaderPlaces::RealStreamingPath() {
  if (!streamingPath_)
    streamingPath_ = Application::platform() == RuntimePlatform::Android ? Application::dataPath() + "!/assets"
                                                                         : Application::streamingAssetsPath();
  return *streamingPath_;
}

const std::string& LoaderPlaces::RealStreamingWithoutPath() {
  if (!streamingWithoutPath_)
    streamingWithoutPath_ = Application::platform() == RuntimePlatform::Android ? Application::dataPath() + "!assets"
                                                                                : Application::streamingAssetsPath();
  return *streamingWithoutPath_;
}

std::string LoaderPlaces::PackageURL(const std::string& file) {
  return Format("{0}{1}/Pkg/{2}", StreamingProtocol(), RealStreamingPath(), file);
}

std::string LoaderPlaces::PackageBundlePath(const std::string& md5Name) {
  return Format("{0}/Pkg/{1}.bkg", RealStreamingWithoutPath(), md5Name);
}

void LoaderPlaces::ChooseCacheDirectory() {
  switch (Application::platform()) {
    case RuntimePlatform::Android:
      cacheDataPath_ = CombinePath(Application::persistentDataPath(), PlatformName());
      break;
    case RuntimePlatform::IPhonePlayer:
      cacheDataPath_ = CombinePath(Application::temporaryCachePath(), PlatformName());
      break;
    default:
      cacheDataPath_ = CombinePath(CombinePath(Application::dataPath(), ".Cache"), PlatformName());
      recordNames_ = true;
      break;
  }
}

void LoaderPlaces::SetSourceURL(std::string serverPath) {
  if (!serverPath.empty() && serverPath[0] == '|') {
    serverPath.erase(0, 1);
    useCRCNames_ = true;
  }
  if (serverPath.empty() || serverPath.back() != '/') serverPath += '/';
  baseURL_ = serverPath + "_" + Platform() + (useCRCNames_ ? "/_Hash/" : "/");
}

void LoaderPlaces::SetSourceDirectory(const std::string& relativePath) {
  baseURL_ = StreamingAssetsPath() + relativePath;
}

bool LoaderPlaces::SetDevelopmentServer() {
  if (auto p = ReadText("Platform.txt")) platform_ = *p;
  std::string url;
  if (auto t = ReadText("AssetBundleServerURL.txt")) {
    url = Trim(*t);
  } else if (auto asset = OvyraEngine::Resources::Load<OvyraEngine::TextAsset>("AssetBundleServerURL")) {
    url = Trim(asset->text());
  }
  if (url.empty()) return false;
  SetSourceURL(url);
  return true;
}

std::string LoaderPlaces::DownloadName(const std::string& md5Name, uint32_t crc) const {
  return useCRCNames_ ? Format("{0}_{1:x}", md5Name, crc) : md5Name;
}

// ---------------------------------------------------------------- requests

ResLoadRequest* LoaderRequests::Find(const std::string& md5Name) const {
  auto it = map_.find(md5Name);
  return it == map_.end() ? nullptr : it->second.Get();
}

bool LoaderRequests::Pending(const std::string& md5Name) const {
  const ResLoadRequest* r = Find(md5Name);
  return r && !r->m_Resource;
}

Ref<BaseLoadedResource> LoaderRequests::Resolve(const std::string& md5Name, const Names* deps,
                                                std::string& error) const {
  error.clear();
  // Loaded and free of errors, else null with the error (if any) in error.
  auto ready = [&error](const ResLoadRequest* r) {
    if (!r) return false;
    if (r->m_ErrorString) {
      error = *r->m_ErrorString;
      return false;
    }
    return r->m_Resource != nullptr;
  };
  const ResLoadRequest* own = Find(md5Name);
  if (!ready(own)) return nullptr;
  if (deps)
    for (const auto& d : *deps)
      if (!ready(Find(d))) return nullptr;
  return own->m_Resource;
}

void LoaderRequests::Drop(Map::iterator it, bool isThorough) {
  if (it->second->m_Resource) {
    it->second->m_Resource->OnUnload(isThorough);
    it->second->m_Resource.Reset();
  }
  map_.erase(it);
}

void LoaderRequests::Release(const std::string& md5Name, const Names* deps, bool isThorough, int count) {
  auto it = map_.find(md5Name);
  if (it == map_.end()) return;
  const int n = std::min(it->second->m_ReferencedCount, count);
  it->second->m_ReferencedCount -= n;
  if (it->second->m_ReferencedCount < 1) Drop(it, isThorough);
  if (!deps) return;
  for (const auto& d : *deps) {
    auto dit = map_.find(d);
    if (dit == map_.end()) continue;
    if (dit->second->m_ReferencedCount < n) {
      // More releases than loads took: stop at zero rather than go negative.
      LogLoaderError(Format("Unload {0}: dependency {1} released below zero ({2} < {3})", md5Name, d,
                            dit->second->m_ReferencedCount, n));
      dit->second->m_ReferencedCount = 0;
    } else {
      dit->second->m_ReferencedCount -= n;
    }
    if (dit->second->m_ReferencedCount < 1) Drop(dit, isThorough);
  }
}

// ---------------------------------------------------------------- file-existence map

bool FileExistMap::Cached(const std::string& md5Name, bool& exists) const {
  // Always locked: the filler may start at any time, and an uncontended lock costs little.
  std::lock_guard lk(lock_);
  auto it = map_.find(md5Name);
  if (it == map_.end()) return false;
  exists = it->second;
  return true;
}

void FileExistMap::Cache(const std::string& md5Name, bool exists) {
  std::lock_guard lk(lock_);
  map_[md5Name] = exists;
}

bool FileExistMap::Check(const std::optional<std::string>& dir, const std::string& md5Name) {
  bool exists = false;
  if (Cached(md5Name, exists)) return exists;
  std::error_code ec;
  exists = dir && fs::exists(CombinePath(*dir, md5Name), ec);
  Cache(md5Name, exists);
  return exists;
}

void FileExistMap::Fill(const std::string& dir, const VersionInfo::InfoMap& infos) {
  filling_ = true;
  for (const auto& entry : infos) {
    const std::string file(entry.first);
    const std::string path = CombinePath(dir, file);
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    // A name the disk cannot answer for stays unknown and is asked again when used.
    if (ec)
      LogLoaderError(fs::filesystem_error("exists", path, ec).what());
    else
      Cache(file, exists);
  }
  filling_ = false;
}

bool FileExistMap::StartFill(std::string dir, VersionInfo::InfoMap infos) {
  if (thread_.joinable()) return false;
  filling_ = true;
  thread_ = std::jthread([this, dir = std::move(dir), infos = std::move(infos)] { Fill(dir, infos); });
  return true;
}

void FileExistMap::Join() {
  if (thread_.joinable()) thread_.join();
}

void FileExistMap::Clear() {
  Join();
  std::lock_guard lk(lock_);
  map_.clear();
}

// ---------------------------------------------------------------- watched files

void WatchedFiles::Add(const std::string& md5Name, const Entry& e) {
  files_[md5Name] = e.size;
  totalSize_ += static_cast<int32_t>(e.size);
  if (e.present) AddDownloaded(md5Name, e.size);
}

void WatchedFiles::SetList(const std::vector<std::string>& names, const Lookup& lookup) {
  Clear();
  for (const auto& n : names) {
    if (IsWatched(n)) continue;
    const auto e = lookup(n);
    if (!e) continue;
    Add(n, *e);
    if (!e->deps) continue;
    for (const auto& d : *e->deps) {
      if (d.empty() || IsWatched(d)) continue;
      if (const auto de = lookup(d)) Add(d, *de);
    }
  }
  totalSize_ -= static_cast<int32_t>(downloadedSize_);
  downloadedSize_ = 0;
}

void WatchedFiles::AddDownloaded(const std::string& md5Name, uint32_t size) {
  if (downloaded_.insert(md5Name).second) downloadedSize_ += size;
}

bool WatchedFiles::CreateAll(const std::string& dir, const std::function<bool(const std::string&)>& exists,
                             std::string& error) const {
  for (const auto& [name, size] : files_) {
    if (exists(name)) continue;
    const fs::path path = fs::path(dir) / name;
    {
      std::ofstream f(path, std::ios::binary | std::ios::app);
      if (!f) {
        error = Format("CreateAllWatchFiles: cannot open {0}", path.string());
        return false;
      }
    }
    std::error_code ec;
    fs::resize_file(path, size, ec);
    if (ec) {
      error = Format("CreateAllWatchFiles: cannot size {0}: {1}", path.string(), ec.message());
      return false;
    }
  }
  return true;
}

void WatchedFiles::Clear() {
  files_.clear();
  totalSize_ = 0;
  downloaded_.clear();
  downloadedSize_ = 0;
}

}  // namespace OvyraExtend::Game::ResourceLoader
