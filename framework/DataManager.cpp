/*
 * Loads the configuration providers in two passes, hands out parsed tables from a shared cache and
 * keeps the server list document. Init advances frame by frame as a routine, while Fetch may run
 * on several threads and guards the cache with a lock. The preloader's thread feeds the same cache
 * through Fetch and notes which entries it added, so Unload can take back just those. The
 * preloader's lists have no lock of their own: the code here joins the thread before touching
 * them.
 */
#include "framework/DataManager.h"

#include <cerrno>
#include <iconv.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "framework/Language.h"
#include "framework/LoadingProgress.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "interop/Vade.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Format;
using OvyraEngine::Ref;

void DataManager::EnsureProviders() {
  if (providersMade_) return;
  // Set before the providers are made, so a setup callback that asks for Providers() does not
  // start a second round.
  providersMade_ = true;
  globalDataProvider = std::make_unique<GlobalDataProvider>();
  if (providerSetup.make) providerSetup.make();
}

std::vector<IBaseProvider*> DataManager::Providers() {
  EnsureProviders();
  if (providerSetup.order) return providerSetup.order();
  return {globalDataProvider.get()};
}

OvyraEngine::Routine DataManager::Init(ILoadingProgress* loader) {
  initError_.clear();
  auto list = Providers();
  const int n = static_cast<int>(list.size());
  // The steps of both passes add up to PreProcessStep() + 0.2. Without a loader and with one
  // provider, step is 0.2 / 1 * 0.5 = 0.1, taken twice.
  const float step = (loader ? loader->PreProcessStep() + 0.2f : 0.2f) / static_cast<float>(n) * 0.5f;
  float current = loader ? loader->GetCurrentProgress() : 0.0f;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      std::string failure;
      try {
        if (pass == 0)
          list[i]->Load();
        else
          list[i]->Build();
      } catch (const std::exception& e) {
        failure = OvyraEngine::ExceptionText(e);
      }
      if (!failure.empty()) {
        // Ending here without a word would leave start-up waiting on a dead routine.
        initError_ = failure;
        Debug::LogError(Format("DataManager.Init: provider {0} failed to {1}: {2}", i + 1,
                               pass == 0 ? "load" : "build", failure));
        co_return;
      }
      current += step;
      if (loader) {
        loader->SetProgress(current);
        // Loading fills 0 to 50 percent and building 50 to 100. With 22 providers, i = 11 shows 11
        // * 50 / 22 = 25 while loading and 75 while building.
        float pct = static_cast<float>(i) * 50.0f / static_cast<float>(n) + (pass == 0 ? 0.0f : 50.0f);
        loader->SetProcessStepText(current, Format(Language::TipsLoadConfig, pct));
      }
      // Waits a frame after each provider in each pass, so 22 providers take 44 frames before the
      // server list is read.
      co_await OvyraEngine::NextFrame();
    }
  }
  OnServerListLoaded();
}

DataManager::DocRef DataManager::GetCSVLoader(const std::string& configName, bool cache) {
  return Fetch(configName, cache, nullptr);
}

DataManager::DocRef DataManager::Fetch(const std::string& configName, bool cache, bool* insertedOut) {
  if (insertedOut) *insertedOut = false;
  {
    // The lock is not held while a table is read and parsed, so other threads can use the cache
    // meanwhile. Two threads may then parse the same name; the one that stores second destroys its
    // copy and returns the first.
    std::lock_guard lk(cacheLock_);
    auto it = configLoaders_.find(configName);
    if (it != configLoaders_.end()) return it->second;
  }
  auto doc = OvyraEngine::MakeRef<CSVDocument>();
  int32_t code = 1;
  if (!localCSV) {
    code = doc->LoadFromPkgFileWithError(configName, true, true);
  } else {
    auto text = loadData(configName);
    if (!text) {
      Debug::LogError(Format("GetCSVLoader {0} failure, can't find the config", configName));
      return nullptr;
    }
    // Brings the bool into line with the package loader's code, where 1 is success.
    code = doc->LoadFromString(*text, true) ? 1 : -1;
  }
  if (code != 1) {
    Debug::LogError(Format("GetCSVLoader {0} failure, parse error errorcdoe={1} ==nColCode={2}, nRowC={3}", configName,
                           code, -1, -1));
    return nullptr;
  }
  if (!cache) return doc;
  std::lock_guard lk(cacheLock_);
  auto [it, inserted] = configLoaders_.try_emplace(configName, doc);
  if (!inserted) {
    doc->Destroy();  // the first document stored for a name stays
  } else if (insertedOut) {
    *insertedOut = true;
  }
  return it->second;
}

bool DataManager::RemoveCsvCache(const std::string& configName) {
  std::lock_guard lk(cacheLock_);
  return configLoaders_.erase(configName) > 0;
}

bool DataManager::RemoveCsvCacheIf(const std::string& configName, const CSVDocument* doc) {
  std::lock_guard lk(cacheLock_);
  auto it = configLoaders_.find(configName);
  // Comparing documents, not just names, spares a table that was removed and cached again by
  // someone else. The caller must still hold a reference to doc, or its address could have been
  // reused.
  if (it == configLoaders_.end() || it->second.Get() != doc) return false;
  configLoaders_.erase(it);
  return true;
}

size_t DataManager::CacheCount() {
  std::lock_guard lk(cacheLock_);
  return configLoaders_.size();
}

std::string DataManager::LocalPath(const std::string& name) {
  // Without a csvPath, "a.csv" becomes "../../data/a.csv"; with csvPath "D" it becomes
  // "D/data/a.csv".
  if (!csvPath || csvPath->empty()) return Format("../../data/{0}", name);
  return Format("{0}/data/{1}", *csvPath, name);
}

std::optional<std::string> DataManager::loadData(const std::string& name) {
  if (!localCSV) return Vade::GetPkgFileDataAsString(name, true);
  return ReadAllText(LocalPath(name));
}

std::optional<std::vector<uint8_t>> DataManager::loadBytes(const std::string& name) {
  if (!localCSV) return Vade::GetPkgFileData(name, true);
  // In local mode the bytes are those of the text after its conversion to UTF-8, not the bytes on
  // disk.
  auto text = loadData(name);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

// Development tables are GB2312 text, as the table editors save them.
std::optional<std::string> DataManager::ReadAllText(const std::string& path) {
  auto bytes = ReadAllBytes(path);
  if (!bytes) return std::nullopt;
  size_t invalid = 0;
  std::string text = GB2312ToUTF8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &invalid);
  if (invalid != 0)
    Debug::LogError(Format("{0}: {1} byte sequence(s) are not GB2312 and were replaced", path, invalid));
  return text;
}

std::string DataManager::GB2312ToUTF8(std::string_view in, size_t* invalid) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
  size_t bad = 0;
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw OvyraEngine::Exception("iconv has no GB2312 converter");
  // A two-byte GB2312 character takes up to three bytes in UTF-8, hence half as much again: 100
  // bytes in reserve 150.
  out.reserve(in.size() + in.size() / 2);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char block[4096];
  while (left > 0) {
    char* dst = block;
    size_t room = sizeof block;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    // Read at once, since the append below may allocate and change errno.
    const int err = errno;
    out.append(block, static_cast<size_t>(dst - block));
    // E2BIG means only that the block is full; its output is already appended and src has moved
    // on, so the loop resumes there. For 'A', 0xFF, 'B' the first call converts 'A' and stops at
    // 0xFF, which is replaced and counted, and the next call converts 'B'.
    if (r != static_cast<size_t>(-1) || err == E2BIG) continue;
    // Not GB2312 (or cut off at the end): one replacement for the byte, then on.
    out += kReplacement;
    ++bad;
    ++src;
    --left;
    // Puts the converter back in its initial state, so the rejected byte cannot affect what
    // follows.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  if (invalid) *invalid = bad;
  return out;
}

std::optional<std::vector<uint8_t>> DataManager::ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The last short read fails but still reports its bytes through gcount: a 5000-byte file arrives
  // as 4096 and then 904. An empty file gives an empty vector, while one that cannot be opened
  // gives nullopt.
  std::vector<uint8_t> out;
  char block[4096];
  while (in.read(block, sizeof block) || in.gcount() > 0) out.insert(out.end(), block, block + in.gcount());
  if (in.bad()) throw OvyraEngine::Exception("cannot read " + path);
  return out;
}

void DataManager::OnServerListLoaded() {
  auto text = loadData("configs/ServerList.xml");
  if (!text) return;
  auto doc = std::make_unique<pugi::xml_document>();
  auto result = doc->load_buffer(text->data(), text->size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    Debug::LogError(Format("ServerList.xml: {0} at offset {1}", result.description(), result.offset));
    return;
  }
  // Stored only after a successful parse, so a failed read keeps the earlier document. A
  // replacement destroys the old one, and with it pointers taken from serverListXml().
  serverListXml_ = std::move(doc);
}

void DataManager::Reset() {
  // Comes first because it joins the preloading thread, which could otherwise put tables back into
  // the cache after it is cleared.
  CsvLoaderManager::Reset();
  {
    std::lock_guard lk(cacheLock_);
    configLoaders_.clear();
  }
  serverListXml_.reset();
  initError_.clear();
  // Slots are set to null before their providers are destroyed, so none is left pointing at a dead
  // provider.
  for (auto& forget : forget_) forget();
  forget_.clear();
  owned_.clear();
  providersMade_ = false;  // EnsureProviders makes all of them afresh
  EnsureProviders();
}
// The bool exists so that its initializer registers Reset during static initialization.
static const bool kDataManagerResetRegistered =
    OvyraEngine::ProcessState::OnReset("data manager",
        OvyraEngine::ProcessState::Layer::Framework, &DataManager::Reset);

// ------------------------------------------------------------------ preloader

CsvLoaderManager::LoaderThread::~LoaderThread() {
  // Destroying a std::thread that is still joinable ends the process, so a running loop is told to
  // stop and joined here.
  if (!t.joinable()) return;
  threadStop_ = true;
  t.join();
}

void CsvLoaderManager::Join() {
  if (thread_.t.joinable()) thread_.t.join();
  thread_.t = std::thread();
}

void CsvLoaderManager::LoadCsv(std::vector<std::string> paths) {
  // At exit the thread must end before the digest library it reads packages with is torn
  // down: that library is brought up first, so this handler runs ahead of its own.
  static std::once_flag atExit;
  std::call_once(atExit, [] {
    Vade::MD5String("");
    std::atexit([] { StopLoadCsv(); });
  });
  // One loading thread at a time: the lists belong to it while it runs.
  StopLoadCsv();
  // StopLoadCsv leaves this flag set after ending a run; unless it is cleared before the thread
  // starts, the new loop would end at once.
  threadStop_ = false;
  finished_ = false;
  loadPaths_ = std::move(paths);
  thread_.t = std::thread(&CsvLoaderManager::Loop);
}

void CsvLoaderManager::Loop() {
  for (size_t i = 0; !threadStop_.load() && i < loadPaths_.size(); ++i) {
    const auto& name = loadPaths_[i];
    // Results stay across runs until Unload or Reset, so a name fetched earlier is skipped, even
    // one whose null entry records a failure.
    if (loaders_.count(name)) continue;
    bool inserted = false;
    auto doc = DataManager::Fetch(name, true, &inserted);
    loaders_[name] = doc;
    if (inserted) owned_.insert(name);
  }
  // Also set when the loop was stopped early, so it does not mean that every path was loaded.
  finished_ = true;
}

void CsvLoaderManager::StopLoadCsv() {
  if (!thread_.t.joinable()) return;
  // The flag is checked between tables, so Join waits for the table being parsed to finish.
  threadStop_ = true;
  Join();
}

void CsvLoaderManager::Unload() {
  StopLoadCsv();  // the lists are the thread's until it has ended
  // Only what this preloader put there: a table someone else cached first stays theirs.
  for (const auto& [name, doc] : loaders_)
    if (doc && owned_.count(name)) DataManager::RemoveCsvCacheIf(name, doc.Get());
  loaders_.clear();
  owned_.clear();
  loadPaths_.clear();
}

// Unlike Unload, this leaves the preloaded entries in the cache; DataManager::Reset clears the
// whole cache right after calling it.
void CsvLoaderManager::Reset() {
  StopLoadCsv();
  loaders_.clear();
  owned_.clear();
  loadPaths_.clear();
  threadStop_ = false;
}

}  // namespace OvyraExtend
