// World objects: a drop reused from a pool beside one made and destroyed each time, and the
// item, collection and general tables at 5,000 rows, read from a package, beside a plain parse
// of the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "actors/ActorMgr.h"
#include "actors/DropObj.h"
#include "framework/DataManager.h"
#include "framework/PoolEx.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "interop/CSVDocument.h"
#include "interop/Vade.h"
#include "tools/pkgbuild/PackageWriter.h"
#include "tests/support/TempDir.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

// Destroyed scene objects go at the end of a frame; both cycles run one every so often.
constexpr int kFrameEvery = 256;

// Sets up the state both drop cycles need and takes it down again at scope end. The hub keeps only
// a pointer to the provider held here, so the destructor clears that pointer before the member
// itself goes away.
struct DropWorld {
  ItemDataProvider items;
  DropWorld() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ItemTypeModelInfo row;
    row.nType = 30000;
    items.SetItemModelInfo(row);  // a reward kind without a model
    DataManager::itemDataProvider = &items;
  }
  ~DropWorld() {
    DataManager::itemDataProvider = nullptr;
    ActorMgr::ResetAll();
    Engine::Reset();
  }
};

void BM_DropPooledCycle(benchmark::State& state) {
  DropWorld world;
  // Declared after the world and therefore destroyed before it, while the engine and the item
  // table are still in place.
  PoolEx<DropObj> pool(true);
  uint32_t id = 1, n = 0;
  for (auto _ : state) {
    Ref<DropObj> d = pool.Get();
    // A pooled object may still carry the data of its last drop, so this comes before the new
    // values are set. Reset then has to run before Put, so that the pool takes back an object
    // already released from its drop.
    d->ResetCacheData();
    d->ConfigBigId = 1;
    d->Init(ActorType::eSceneObj, id++, 1, 3);
    d->InitEnd();
    d->Reset();
    pool.Put(d);
    // True on passes 256, 512 and so on. The frame that clears destroyed objects runs with the
    // timer paused, so neither cycle is charged for it.
    if (++n % kFrameEvery == 0) {
      state.PauseTiming();
      Engine::Frame(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_DropPooledCycle)->Unit(benchmark::kMicrosecond);

void BM_BaselineDropNewEachTime(benchmark::State& state) {
  DropWorld world;
  uint32_t id = 1, n = 0;
  for (auto _ : state) {
    Ref<DropObj> d = MakeRef<DropObj>();
    d->ConfigBigId = 1;
    d->Init(ActorType::eSceneObj, id++, 1, 3);
    d->InitEnd();
    // These two calls stand where the pooled cycle has Reset and Put; everything before them uses
    // the same arguments, so the difference is the cost of making and destroying the object.
    d->OnDestroy();
    d->DestroyGameObject();
    if (++n % kFrameEvery == 0) {
      state.PauseTiming();
      Engine::Frame(0);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_BaselineDropNewEachTime)->Unit(benchmark::kMicrosecond);

constexpr int kRows = 5000;

std::string ItemTable() {
  std::string t = "nType:UInteger32,nQuality:UInteger16,nModelId:UInteger16,nScale:Integer32,nHeight:Float,nEffectId:Integer32\n";
  // Five rows share a type, one for each quality: row 7 is type 10001 with quality 2, and the last
  // row, 4999, is type 10999 with quality 4. No pair of type and quality comes twice.
  for (int i = 0; i < kRows; ++i)
    t += std::to_string(10000 + i / 5) + "," + std::to_string(i % 5) + "," + std::to_string(i % 400) + ",1000,1.25," +
         std::to_string(i % 90) + "\n";
  return t;
}
std::string CollectionTable() {
  std::string t =
      "nId:Integer32,sName:String,nModelId:UInteger16,nHeight:Float,nScale:Integer32,nSceneId:Integer32,"
      "nPosX:Integer32,nPosZ:Integer32,nShowTaskId:Integer32,nEffectId:UInteger32,nShowName:Integer32\n";
  // Ids run from 1 to 5000 without a gap. The task column holds the row index on every seventh row
  // and 0 elsewhere, so row 14 gets 14 and row 15 gets 0; the order of the cells must follow the
  // header.
  for (int i = 0; i < kRows; ++i)
    t += std::to_string(i + 1) + ",Point " + std::to_string(i) + "," + std::to_string(i % 300) + ",1.8,1000," +
         std::to_string(i % 20) + "," + std::to_string(i % 512) + "," + std::to_string(i % 317) + "," +
         std::to_string(i % 7 == 0 ? i : 0) + "," + std::to_string(i % 60) + "," + std::to_string(i % 3) + "\n";
  return t;
}
std::string GeneralTable() {
  std::string t = "nId:UInteger32,nMonsterId:UInteger32,nHeadIcon:UInteger32\n";
  // Ids are unique, while the 200 monster ids repeat, each on 25 rows.
  for (int i = 0; i < kRows; ++i)
    t += std::to_string(i + 1) + "," + std::to_string(i % 200 + 1) + "," + std::to_string(100 + i) + "\n";
  return t;
}

// The table in a package, read the way the client reads its tables.
struct TableFiles {
  // The directory belongs to this object, so the object has to stay in scope for as long as tables
  // are read from the package.
  OvyraTest::TempDir dir{"bench-world-tables"};
  TableFiles(const char* path, const std::string& text) {
    OvyraTools::PackageWriter w;
    w.AddFile(path, text);
    w.Write(dir.path());
    Vade::SetAPKPath(dir.string());
  }
};

// Works with a provider that has Load and TableNames. Load takes no path, so the path given here
// must be the one that provider asks for.
template <class Provider>
void LoadTable(benchmark::State& state, const char* path, const std::string& text) {
  Debug::SetEcho(false);
  TableFiles files(path, text);
  size_t rows = 0;
  for (auto _ : state) {
    // A new provider on each pass means no records carry over; its construction and destruction
    // are timed with the load.
    Provider p;
    p.Load();
    benchmark::DoNotOptimize(&p);
    // This counts the provider's tables, not the rows of the file, and is reported under "tables".
    rows = p.TableNames().size();
  }
  state.counters["tables"] = static_cast<double>(rows);
}

// The hub's read of the same table from the package, without records: what the provider
// adds on top of it is its own.
void HubRead(benchmark::State& state, const char* path, const std::string& text) {
  Debug::SetEcho(false);
  TableFiles files(path, text);
  for (auto _ : state) {
    auto doc = DataManager::GetCSVLoader(path, false);
    benchmark::DoNotOptimize(doc.Get());
  }
}

// The text is already in memory, so no package read is counted, only the parse and the release of
// the document.
void PlainParse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    CSVDocument doc;
    doc.LoadFromString(text, true);
    benchmark::DoNotOptimize(doc.RowCount());
  }
}

// The table text is built once, as an argument, before the timed loop starts; the same holds for
// the other wrappers below.
void BM_ItemTable5000(benchmark::State& s) { LoadTable<ItemDataProvider>(s, "configs/itemclient/itemTypeModel.csv", ItemTable()); }
void BM_BaselineParseItemTable5000(benchmark::State& s) { PlainParse(s, ItemTable()); }
void BM_BaselineHubReadItemTable5000(benchmark::State& s) {
  HubRead(s, "configs/itemclient/itemTypeModel.csv", ItemTable());
}
void BM_CollectionTable5000(benchmark::State& s) {
  LoadTable<CollectionDataProvider>(s, "configs/collection/collection.csv", CollectionTable());
}
void BM_BaselineParseCollectionTable5000(benchmark::State& s) { PlainParse(s, CollectionTable()); }
void BM_GeneralTable5000(benchmark::State& s) {
  LoadTable<WujiangDataProvider>(s, "configs/wujiangclient/wujiang.csv", GeneralTable());
}
void BM_BaselineParseGeneralTable5000(benchmark::State& s) { PlainParse(s, GeneralTable()); }

BENCHMARK(BM_ItemTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineParseItemTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineHubReadItemTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollectionTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineParseCollectionTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeneralTable5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineParseGeneralTable5000)->Unit(benchmark::kMicrosecond);

}  // namespace
