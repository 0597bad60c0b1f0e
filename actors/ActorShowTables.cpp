/*
 * Loads the model, look, footprint and weapon look tables and answers lookups by id and kind. Look
 * rows are owned by one list, while the index by model, part kind and show id only points into it,
 * so both must be cleared together. Loading the footprints also gathers their effect ids, which
 * Build later preloads, so Load has to run before Build. A row that cannot be read ends the load
 * with an exception naming the table, and the rows after it are not read.
 */
#include "actors/ActorShowTables.h"

#include "framework/Facade.h"
#include "framework/Util.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectManager.h"

namespace OvyraExtend {

using OvyraEngine::Debug;
using OvyraEngine::Exception;
using OvyraEngine::Format;
using OvyraEngine::Ref;

namespace {
// Turns each row into a T and passes it on with its index. Messages count rows from 1, so a
// failure at index 0 is reported as row 1.
template <class T, class F>
void EachRow(const CSVDocument* doc, const char* table, F&& add) {
  if (!doc) throw Exception(Format("load {0} failure", table));
  auto factory = CSVDocument::CSVDataReader<T>::Build(doc);
  for (int32_t r = 0; r < doc->RowCount(); ++r) {
    try {
      add(factory.Parse(doc, r), r);
    } catch (const Exception&) {
      // Engine exceptions go through unchanged, because the callbacks below already put table and
      // row into theirs; other exceptions are wrapped to gain both.
      throw;
    } catch (const std::exception& e) {
      throw Exception(Format("{0} row {1}: {2}", table, r + 1, e.what()));
    }
  }
}

// A typed cell of a column found by name; the column's own type must widen to T.
template <class T>
T Cell(const Ref<CSVDocument::Column>& col, int32_t row, const char* table, const std::string& name) {
  // A missing column fails only when a row really needs it, not when the table is opened.
  if (!col) throw Exception(Format("{0} row {1}: no column {2}", table, row + 1, name));
  try {
    return detail::CSVConvert<T>(col->GetValue(row));
  } catch (const std::exception& e) {
    throw Exception(Format("{0} row {1} column {2}: {3}", table, row + 1, name, e.what()));
  }
}

// The position in this list is cast straight to CommonModelType, so the order must match the enum:
// "Body" is at index 12 and must be the enumerator with that value.
constexpr const char* kTypeNames[] = {"Monster", "NPC",     "Other",  "Ride",   "Weapon",     "Back",
                                      "FlyBack", "Wing",    "JianQi", "Shenbin", "Shouhu",    "Effect",
                                      "Body",    "ChangeShow", "Treasure", "eActorModel"};
}  // namespace

std::optional<CommonModelType> ParseCommonModelType(const std::string& name) {
  // The comparison is exact, including upper and lower case; an unknown name gives no value and
  // leaves the decision to the caller.
  for (size_t i = 0; i < std::size(kTypeNames); ++i)
    if (name == kTypeNames[i]) return static_cast<CommonModelType>(i);
  return std::nullopt;
}

const CSVFieldTable<ActorModelData>& ActorModelData::CSVFields() {
  using D = ActorModelData;
  static const CSVFieldTable<D> t = {{"Id", &D::Id},
                                     {"Name", &D::Name},
                                     {"AssetBundleName", &D::AssetBundleName},
                                     {"AssetName", &D::AssetName},
                                     {"WeaponIdle0", &D::WeaponIdle0},
                                     {"WeaponIdle1", &D::WeaponIdle1},
                                     {"Weapon0", &D::Weapon0},
                                     {"Weapon1", &D::Weapon1},
                                     {"Back", &D::Back},
                                     {"Wings", &D::Wings},
                                     {"BodyHeight", &D::BodyHeight},
                                     {"CameraYOffset", &D::CameraYOffset},
                                     {"CameraZOffset", &D::CameraZOffset},
                                     {"sActionName", &D::sActionName},
                                     {"bSpeRes", &D::bSpeRes},
                                     {"sSpeAssetBundleName", &D::sSpeAssetBundleName},
                                     {"sSpeAssetName", &D::sSpeAssetName}};
  return t;
}

const CSVFieldTable<ActorShowData>& ActorShowData::CSVFields() {
  using D = ActorShowData;
  static const CSVFieldTable<D> t = {{"ModelId", &D::ModelId},     {"ShowId", &D::ShowId},
                                     {"PartId", &D::PartId},       {"Type", &D::Type},
                                     {"Mesh", &D::Mesh},           {"Mat", &D::Mat},
                                     {"IsAnim", &D::IsAnim},       {"AssetBundle", &D::AssetBundle},
                                     {"bSpeRes", &D::bSpeRes},     {"sSpeAssetBundle", &D::sSpeAssetBundle},
                                     {"sSpeMesh", &D::sSpeMesh}};
  return t;
}

const CSVFieldTable<WeaponShowData>& WeaponShowData::CSVFields() {
  static const CSVFieldTable<WeaponShowData> t = {{"nUniId", &WeaponShowData::nUniId},
                                                  {"AssetBundle", &WeaponShowData::AssetBundle}};
  return t;
}

void ActorModelDataProvider::Add(ActorModelData d) {
  // The bone lists are derived from the name columns, so whatever the record brought along is
  // dropped first. The idle bone comes before the other one and empty names are left out, giving
  // zero to two entries. AttachWeapons takes an empty list to mean that this weapon is not hung.
  d.weapon_0_attach.clear();
  d.weapon_1_attach.clear();
  for (const std::string* n : {&d.WeaponIdle0, &d.Weapon0})
    if (!n->empty()) d.weapon_0_attach.push_back(*n);
  for (const std::string* n : {&d.WeaponIdle1, &d.Weapon1})
    if (!n->empty()) d.weapon_1_attach.push_back(*n);
  uint16_t id = d.Id;
  m_actor_models.Set(id, std::move(d));
}

void ActorModelDataProvider::loadModelData(const CSVDocument* doc) {
  // Cleared before reading, so a failed load leaves no old models behind, only the rows read up to
  // the failure.
  m_actor_models.Clear();
  EachRow<ActorModelData>(doc, kTable, [&](ActorModelData d, int32_t) { Add(std::move(d)); });
}

void ActorModelDataProvider::Load() {
  loadModelData(LoadTable(kTable).Get());
  Debug::Log("ActorModelDataProvider loaded");
}

void ActorShowDataProvider::AddShow(ActorShowData d, CommonModelType type) {
  // Each row has its own allocation, so its address stays valid while rows_ grows; the index below
  // stores that address.
  rows_.push_back(std::make_unique<ActorShowData>(std::move(d)));
  const ActorShowData* row = rows_.back().get();
  // Rows with the same model, kind and show id collect in table order. For weapons this order
  // decides the slots in ActorShowLoader: the first row becomes slot 1, the second slot 2.
  m_data[ShowKey(row->ModelId, type)][row->ShowId].push_back(row);
}

void ActorShowDataProvider::loadShowData(const CSVDocument* doc) {
  // Row pointers handed out by GetActorShowData end here.
  rows_.clear();
  m_data.clear();
  const std::string prefix = Util::GetSpeRes();
  EachRow<ActorShowData>(doc, kShowTable, [&](ActorShowData d, int32_t r) {
    std::optional<CommonModelType> type = ParseCommonModelType(d.Type);
    if (!type) throw Exception(Format("{0} row {1}: unknown part kind \"{2}\"", kShowTable, r + 1, d.Type));
    // A marked row switches to its special bundle and mesh only when there is a prefix. The prefix
    // fills the placeholder: "{0}/body" with prefix "x" gives "x/body".
    if (d.bSpeRes && !prefix.empty()) {
      // The pattern comes from the table, so a malformed one is reported with its row and text.
      try {
        d.AssetBundle = Format(d.sSpeAssetBundle, prefix);
      } catch (const std::exception& e) {
        throw Exception(Format("{0} row {1}: sSpeAssetBundle \"{2}\": {3}", kShowTable, r + 1, d.sSpeAssetBundle,
                               e.what()));
      }
      d.Mesh = d.sSpeMesh;
    }
    AddShow(std::move(d), *type);
  });
}

void ActorShowDataProvider::loadFootPrintData(const CSVDocument* doc) {
  m_runFootPrint.clear();
  m_fightRunFootPrint.clear();
  m_rideRunFootPrint.clear();
  if (!doc) throw Exception(Format("load {0} failure", kFootTable));
  struct Step {
    std::string names[4];
    Ref<CSVDocument::Column> cols[4];
  };
  std::array<Step, ActorFootPrint::MaxFootCount> steps;
  // Column names count from 1 and the arrays from 0: step 0 reads "StartTime1" and its three
  // companions. They are looked up once here instead of for every row, and a column that is absent
  // matters only if some Count reaches it.
  for (uint32_t n = 0; n < ActorFootPrint::MaxFootCount; ++n) {
    const char* fmts[] = {"StartTime{0}", "StartOffsetX{0}", "StartOffsetY{0}", "FootPrintEffect{0}"};
    for (int k = 0; k < 4; ++k) {
      steps[n].names[k] = Format(fmts[k], n + 1);
      steps[n].cols[k] = doc->GetColumn(steps[n].names[k]);
    }
  }
  auto type = doc->GetColumn("Type");
  auto id = doc->GetColumn("Id");
  auto count = doc->GetColumn("Count");
  for (int32_t r = 0; r < doc->RowCount(); ++r) {
    uint8_t kind = Cell<uint8_t>(type, r, kFootTable, "Type");
    std::map<uint32_t, ActorFootPrint>* dest = kind == 1   ? &m_runFootPrint
                                               : kind == 2 ? &m_fightRunFootPrint
                                               : kind == 3 ? &m_rideRunFootPrint
                                                           : nullptr;
    // Rows of other kinds are passed over before their remaining cells are read, so errors in
    // those cells do not stop the load.
    if (!dest) continue;
    uint32_t key = Cell<uint32_t>(id, r, kFootTable, "Id");
    ActorFootPrint fp;
    fp.FootCount = Cell<uint8_t>(count, r, kFootTable, "Count");
    // Checked before the loop, because FootCount bounds the index into the fixed arrays.
    if (fp.FootCount > ActorFootPrint::MaxFootCount)
      throw Exception(Format("{0} row {1}: Count {2} is above {3}", kFootTable, r + 1, fp.FootCount,
                             ActorFootPrint::MaxFootCount));
    for (uint32_t i = 0; i < fp.FootCount; ++i) {
      const Step& s = steps[i];
      // Every start time is moved 0.06 earlier: a cell of 0.5 is stored as 0.44, and one below
      // 0.06 becomes negative.
      fp.StartTime[i] = Cell<float>(s.cols[0], r, kFootTable, s.names[0]) - 0.06f;
      fp.StartOffsetX[i] = Cell<float>(s.cols[1], r, kFootTable, s.names[1]);
      fp.StartOffsetY[i] = Cell<float>(s.cols[2], r, kFootTable, s.names[2]);
      fp.EffectId[i] = Cell<uint32_t>(s.cols[3], r, kFootTable, s.names[3]);
      // Ids of all three kinds go into one collection for Build; 0 is left out and so never
      // preloaded.
      if (fp.EffectId[i] != 0) effectId.insert(fp.EffectId[i]);
    }
    // emplace does not overwrite, so a repeated Id within one kind is an error, while the same Id
    // under another kind is fine.
    if (!dest->emplace(key, fp).second)
      throw Exception(Format("{0} row {1}: Id {2} of kind {3} is there already", kFootTable, r + 1, key, kind));
  }
}

void ActorShowDataProvider::loadWeaponShowData(const CSVDocument* doc) {
  m_weaponShowData.Clear();
  EachRow<WeaponShowData>(doc, kWeaponTable, [&](WeaponShowData d, int32_t) {
    uint32_t id = d.nUniId;
    m_weaponShowData.Set(id, std::move(d));
  });
}

void ActorShowDataProvider::Load() {
  // Emptied here and not in loadFootPrintData, which only adds. Calling that method alone
  // therefore keeps the ids gathered before.
  effectId.clear();
  loadShowData(LoadTable(kShowTable).Get());
  loadFootPrintData(LoadTable(kFootTable).Get());
  loadWeaponShowData(LoadTable(kWeaponTable).Get());
  Debug::Log("ActorShowDataProvider loaded");
}

void ActorShowDataProvider::Build() {
  // A preload function that has been set takes precedence; EffectManager is looked up only without
  // one.
  std::function<void(uint32_t)> preload = preloadEffect;
  if (!preload) {
    AppFacade* f = AppFacade::Instance();
    Ref<EffectManager> m = f ? f->GetManager<EffectManager>("EffectManager") : nullptr;
    if (!OvyraEngine::Alive(m)) {
      // A missing manager is worth a warning only if there was something to preload; either way
      // Build returns without failing.
      if (!effectId.empty()) Debug::LogWarning("ActorShowDataProvider: no EffectManager to preload the footprints");
      return;
    }
    // The lambda captures the manager reference by value, so it can be used after this block has
    // ended.
    preload = [m](uint32_t id) { m->PreLoad(id); };
  }
  for (uint32_t id : effectId) preload(id);
}

std::optional<ActorShowDataProvider::ShowRows> ActorShowDataProvider::GetActorShowData(uint16_t model_id,
                                                                                       CommonModelType type,
                                                                                       uint16_t show_id) const {
  auto k = m_data.find(ShowKey(model_id, type));
  if (k == m_data.end()) return std::nullopt;
  auto s = k->second.find(show_id);
  if (s == k->second.end()) return std::nullopt;
  // The list is copied, but the rows it points to still belong to the provider. AddShow creates an
  // entry together with its first row, so a list found here is not empty.
  return s->second;
}

const ActorFootPrint* ActorShowDataProvider::GetFootPrintInfo(uint8_t type, uint32_t id) const {
  // The kind numbers must match those in loadFootPrintData; any other kind gives null, just like
  // an unknown id.
  const std::map<uint32_t, ActorFootPrint>* m = type == 1   ? &m_runFootPrint
                                                : type == 2 ? &m_fightRunFootPrint
                                                : type == 3 ? &m_rideRunFootPrint
                                                            : nullptr;
  if (!m) return nullptr;
  auto it = m->find(id);
  return it == m->end() ? nullptr : &it->second;
}

}  // namespace OvyraExtend
