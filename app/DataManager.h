#pragma once
// The configuration hub: the 22 table providers, loaded and then built one per frame behind
// the loading view, the cache of parsed tables any thread may ask for, and the server list.
// CsvLoaderManager fills the same cache on a background thread when the scripts ask it to.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "app/GlobalDataProvider.h"
#include "app/IBaseProvider.h"
#include "app/providers/ActorProviders.h"
#include "app/providers/SceneProviders.h"
#include "app/providers/SkillProviders.h"
#include "engine/Routine.h"
#include "resources/CSVDocument.h"

namespace OvyraExtend {

class ViewLoader;

class DataManager {
 public:
  using DocRef = OvyraEngine::Ref<CSVDocument>;

  // Loads every provider, one per frame, then builds them, then reads the server list.
  // A provider that throws ends the routine with the error logged and initError set, so
  // the start-up routine waiting for it can report the failure instead of hanging.
  static OvyraEngine::Routine Init(ViewLoader* loader);
  static void InitStaticInfo() {}

  // Callable from any thread. A cached table is returned whatever `cache` says.
  static DocRef GetCSVLoader(const std::string& configName, bool cache);
  static bool RemoveCsvCache(const std::string& configName);
  static std::optional<std::string> GetConfigText(const std::string& name) { return loadData(name); }
  static std::optional<std::vector<uint8_t>> GetConfigByte(const std::string& name) { return loadBytes(name); }

  static std::optional<std::string> loadData(const std::string& name);
  static std::optional<std::vector<uint8_t>> loadBytes(const std::string& name);
  static std::optional<std::string> ReadAllText(const std::string& path);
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

  static inline bool localCSV = false;
  static inline std::optional<std::string> csvPath;

  static inline std::unique_ptr<AttrDataProvider> attrDataProvider;
  static inline std::unique_ptr<SkillDataProvider> skillDataProvider;
  static inline std::unique_ptr<ActorModelDataProvider> actorModelDataProvider;
  static inline std::unique_ptr<SceneDataProvider> sceneDataProvider;
  static inline std::unique_ptr<NPCDataProvider> npcDataProvider;
  static inline std::unique_ptr<EffectDataProvider> effectDataProvider;
  static inline std::unique_ptr<ActorShowDataProvider> actorShowDataProvider;
  static inline std::unique_ptr<GateDataProvider> gateDataProvider;
  static inline std::unique_ptr<LangDataProvider> langDataProvider;
  static inline std::unique_ptr<MonsterDataProvider> monsterDataProvider;
  static inline std::unique_ptr<PetDataProvider> petDataProvider;
  static inline std::unique_ptr<ItemDataProvider> itemDataProvider;
  static inline std::unique_ptr<GlobalDataProvider> globalDataProvider;
  static inline std::unique_ptr<CollectionDataProvider> collectionDataProvider;
  static inline std::unique_ptr<MountDataProvider> mountDataProvider;
  static inline std::unique_ptr<WujiangDataProvider> wujiangDataProvider;
  static inline std::unique_ptr<BonFireDataProvider> bonFireDataProvider;
  static inline std::unique_ptr<LineDataProvider> lineDataProvider;
  static inline std::unique_ptr<FamilyRoastDataProvider> familyRoastDataProvider;
  static inline std::unique_ptr<PlotDataProvider> plotDataProvider;
  static inline std::unique_ptr<TitleDataProvider> titleDataProvider;
  static inline std::unique_ptr<MilitaryDataProvider> militaryDataProvide;

 private:
  friend class CsvLoaderManager;
  static DocRef Fetch(const std::string& configName, bool cache, bool* inserted);
  // Removes the entry only while it still holds that document.
  static bool RemoveCsvCacheIf(const std::string& configName, const CSVDocument* doc);
  static void EnsureProviders();
  static std::string LocalPath(const std::string& name);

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
