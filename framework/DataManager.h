#pragma once
// The configuration hub: the 22 table providers, loaded and then built one per frame behind
// the loading view, the cache of parsed tables any thread may ask for, and the server list.
// CsvLoaderManager fills the same cache on a background thread when the scripts ask it to.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "framework/GlobalDataProvider.h"
#include "framework/IBaseProvider.h"
#include "engine/Routine.h"
#include "interop/CSVDocument.h"

namespace OvyraExtend {

class ILoadingProgress;
class AttrDataProvider;
class SkillDataProvider;
class ActorModelDataProvider;
class SceneDataProvider;
class NPCDataProvider;
class EffectDataProvider;
class ActorShowDataProvider;
class GateDataProvider;
class LangDataProvider;
class MonsterDataProvider;
class PetDataProvider;
class ItemDataProvider;
class CollectionDataProvider;
class MountDataProvider;
class WujiangDataProvider;
class BonFireDataProvider;
class LineDataProvider;
class FamilyRoastDataProvider;
class PlotDataProvider;
class TitleDataProvider;
class MilitaryDataProvider;

class DataManager {
 public:
  using DocRef = OvyraEngine::Ref<CSVDocument>;

  // Loads every provider, one per frame, then builds them, then reads the server list.
  // A provider that throws ends the routine with the error logged and initError set, so
  // the start-up routine waiting for it can report the failure instead of hanging.
  static OvyraEngine::Routine Init(ILoadingProgress* loader);
  static void InitStaticInfo() {}

  // Callable from any thread. A cached table is returned whatever `cache` says.
  static DocRef GetCSVLoader(const std::string& configName, bool cache);
  static bool RemoveCsvCache(const std::string& configName);
  static std::optional<std::string> GetConfigText(const std::string& name) { return loadData(name); }
  static std::optional<std::vector<uint8_t>> GetConfigByte(const std::string& name) { return loadBytes(name); }

  static std::optional<std::string> loadData(const std::string& name);
  static std::optional<std::vector<uint8_t>> loadBytes(const std::string& name);
  // The file's GB2312 text as UTF-8; sequences that are not GB2312 are replaced and logged.
  static std::optional<std::string> ReadAllText(const std::string& path);
  // GB2312 to UTF-8: each byte that does not start a valid sequence becomes U+FFFD and is
  // counted in *invalid.
  static std::string GB2312ToUTF8(std::string_view text, size_t* invalid = nullptr);
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
  static void OnServerListLoaded();

  // Null until Init has read a well-formed "configs/ServerList.xml".
  static const pugi::xml_document* serverListXml() { return serverListXml_.get(); }
  // The message of the provider error that ended Init; empty when none did.
  static const std::string& initError() { return initError_; }

  // The providers in load order.
  static std::vector<IBaseProvider*> Providers();
  static size_t CacheCount();
  // Drops the cache, the server list and the providers' records (tests, restarts).
  static void Reset();

  // Set by the composition root. `make` creates the providers of the other subsystems
  // (each through Adopt); `order` lists every provider, the global table's too, in load
  // order. Without them only the global table loads.
  struct ProviderSetup {
    std::function<void()> make;
    std::function<std::vector<IBaseProvider*>()> order;
  };
  static inline ProviderSetup providerSetup;
  // Owns a provider made by providerSetup.make and points its slot at it until Reset.
  template <class P>
  static void Adopt(P*& slot, std::unique_ptr<P> provider) {
    slot = provider.get();
    owned_.emplace_back(std::move(provider));
    forget_.emplace_back([&slot] { slot = nullptr; });
  }

  static inline bool localCSV = false;
  static inline std::optional<std::string> csvPath;

  static inline AttrDataProvider* attrDataProvider = nullptr;
  static inline SkillDataProvider* skillDataProvider = nullptr;
  static inline ActorModelDataProvider* actorModelDataProvider = nullptr;
  static inline SceneDataProvider* sceneDataProvider = nullptr;
  static inline NPCDataProvider* npcDataProvider = nullptr;
  static inline EffectDataProvider* effectDataProvider = nullptr;
  static inline ActorShowDataProvider* actorShowDataProvider = nullptr;
  static inline GateDataProvider* gateDataProvider = nullptr;
  static inline LangDataProvider* langDataProvider = nullptr;
  static inline MonsterDataProvider* monsterDataProvider = nullptr;
  static inline PetDataProvider* petDataProvider = nullptr;
  static inline ItemDataProvider* itemDataProvider = nullptr;
  static inline std::unique_ptr<GlobalDataProvider> globalDataProvider;
  static inline CollectionDataProvider* collectionDataProvider = nullptr;
  static inline MountDataProvider* mountDataProvider = nullptr;
  static inline WujiangDataProvider* wujiangDataProvider = nullptr;
  static inline BonFireDataProvider* bonFireDataProvider = nullptr;
  static inline LineDataProvider* lineDataProvider = nullptr;
  static inline FamilyRoastDataProvider* familyRoastDataProvider = nullptr;
  static inline PlotDataProvider* plotDataProvider = nullptr;
  static inline TitleDataProvider* titleDataProvider = nullptr;
  static inline MilitaryDataProvider* militaryDataProvide = nullptr;

 private:
  friend class CsvLoaderManager;
  static DocRef Fetch(const std::string& configName, bool cache, bool* inserted);
  // Removes the entry only while it still holds that document.
  static bool RemoveCsvCacheIf(const std::string& configName, const CSVDocument* doc);
  static void EnsureProviders();
  static std::string LocalPath(const std::string& name);

  static inline bool providersMade_ = false;
  static inline std::vector<std::unique_ptr<IBaseProvider>> owned_;
  static inline std::vector<std::function<void()>> forget_;
  static inline std::mutex cacheLock_;
  static inline std::map<std::string, DocRef> configLoaders_;
  static inline std::unique_ptr<pugi::xml_document> serverListXml_;
  static inline std::string initError_;
};

class CsvLoaderManager {
 public:
  // Starts preloading the names on a background thread. A run still going is stopped and
  // joined first, so two threads never share the lists.
  static void LoadCsv(std::vector<std::string> paths);
  // Asks the thread to stop between tables and waits for it; nothing without a thread.
  static void StopLoadCsv();
  // Stops a running thread, then removes from the cache the entries this preloader made.
  static void Unload();
  static bool Running() { return thread_.t.joinable(); }
  // The loading loop has ended (its thread is joined by the next StopLoadCsv or LoadCsv).
  static bool Finished() { return finished_.load(); }
  // What the thread fetched, by name; null entries are tables that failed. Read only while
  // no thread runs.
  static const std::map<std::string, DataManager::DocRef>& loaders() { return loaders_; }
  static void Reset();

 private:
  static void Loop();
  static void Join();

  static inline std::map<std::string, DataManager::DocRef> loaders_;
  // A loading thread still running at exit is stopped and joined, not left to end the process.
  struct LoaderThread {
    std::thread t;
    ~LoaderThread();
  };
  static inline std::atomic<bool> threadStop_{false};
  static inline std::atomic<bool> finished_{false};
  static inline std::vector<std::string> loadPaths_;
  static inline std::set<std::string> owned_;  // names whose cache entry this preloader made
  static inline LoaderThread thread_;  // last: it goes first at exit, before the lists
};

}  // namespace OvyraExtend
