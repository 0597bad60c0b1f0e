/*
 * Reads the bonfire, roast and fly-back tables and sets up scenery actors from table rows, monster
 * rows or a script's answer. An Init that depends on a row looks for it before calling
 * CustomActor::Init, so a missing row is logged and fails before the base class has set anything
 * up; model, name and health bar follow after that call. SceneShowObj goes on working afterwards:
 * the time given to SetDiAppearTime is counted down in OnUpdate and written into its name. Clicks
 * come in through MouseComponent, which hands them to its handler unless the pointer is over the
 * UI.
 */
#include "actors/SceneObjects.h"

#include <cmath>
#include <set>

#include "actors/MonsterLook.h"
#include "actors/ScriptAnswers.h"
#include "actors/TableRows.h"
#include "framework/DataManager.h"
#include "framework/Util.h"
#include "engine/Input.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "fx/EffectInstance.h"
#include "net/LogicManager.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(PathComponent, Behaviour, "OvyraExtend", kGameModule, kTypeNone)

// ----- tables -----

const CSVFieldTable<BonfireInfo>& BonfireInfo::CSVFields() {
  // Each CSV column is tied by name to a member; the list is built on the first call and shared
  // after that.
  static const CSVFieldTable<BonfireInfo> t = {{"nId", &BonfireInfo::nId},
                                               {"nModelId", &BonfireInfo::nModelId},
                                               {"nHeight", &BonfireInfo::nHeight},
                                               {"nScale", &BonfireInfo::nScale}};
  return t;
}

const CSVFieldTable<FamilyRoastInfo>& FamilyRoastInfo::CSVFields() {
  static const CSVFieldTable<FamilyRoastInfo> t = {{"nId", &FamilyRoastInfo::nId},
                                                   {"nModelId", &FamilyRoastInfo::nModelId},
                                                   {"nHeight", &FamilyRoastInfo::nHeight},
                                                   {"nScale", &FamilyRoastInfo::nScale}};
  return t;
}

const CSVFieldTable<FlyBackData>& FlyBackData::CSVFields() {
  static const CSVFieldTable<FlyBackData> t = {
      {"nLevel", &FlyBackData::nLevel},         {"sOpenHole", &FlyBackData::sOpenHole},
      {"nShowName", &FlyBackData::nShowName},   {"AssetBundleName", &FlyBackData::AssetBundleName},
      {"PosX", &FlyBackData::PosX},             {"PosY", &FlyBackData::PosY},
      {"PosZ", &FlyBackData::PosZ}};
  return t;
}

void BonFireDataProvider::Load() {
  TableProvider::Load();
  configInfos.Clear();
  ReadTableRows<BonfireInfo>(GetTable(kTable), kTable, [&](BonfireInfo r) {
    // GetConfigInfo makes the same cast, so a negative id still finds its row: -1 is stored and
    // sought as 4294967295.
    const auto id = static_cast<uint32_t>(r.nId);
    configInfos.Set(id, std::move(r));
  });
}

void FamilyRoastDataProvider::Load() {
  TableProvider::Load();
  configInfos.Clear();
  ReadTableRows<FamilyRoastInfo>(GetTable(kTable), kTable, [&](FamilyRoastInfo r) {
    const auto id = static_cast<uint32_t>(r.nId);
    configInfos.Set(id, std::move(r));
  });
}

void FlyBackDataProvider::Load() {
  TableProvider::Load();
  dicFlyBackData.clear();
  ReadTableRows<FlyBackData>(GetTable(kTable), kTable, [&](FlyBackData r) {
    const uint16_t level = r.nLevel;
    // try_emplace leaves the map as it is when the level exists, and second is then false.
    if (!dicFlyBackData.try_emplace(level, std::move(r)).second)
      Debug::LogError(Format("{0}: level {1} appears more than once; the first row is used", kTable, level));
  });
}

// Null for an unknown level. The pointer leads into dicFlyBackData, so it holds only until the
// next Load clears the map.
const FlyBackData* FlyBackDataProvider::GetFlyBackData(uint16_t level) const {
  auto it = dicFlyBackData.find(level);
  return it == dicFlyBackData.end() ? nullptr : &it->second;
}

// ----- actors -----

Renderer* SceneObj::GetModelRendered() {
  if (!Alive(gameObject)) return nullptr;
  return gameObject->GetComponentInChildren<MeshRenderer>().Get();
}

bool BonFire::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  const BonfireInfo* row = DataManager::bonFireDataProvider ? DataManager::bonFireDataProvider->GetConfigInfo(cfg) : nullptr;
  if (!row) {
    Debug::LogError(Format("BonFire {0}: no bonfire row {1}", id, cfg));
    return false;
  }
  // Copied, so the actor does not depend on the table's row after this.
  _configInfo = *row;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  sceneObjType = SceneObjType::eBonFire;
  if (Alive(gameObject)) gameObject->SetName("BonFire");
  setModelId(_configInfo.nModelId, true);
  ShowHp(false);
  ShowName(true);
  return true;
}

bool FamilyRoast::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  const FamilyRoastInfo* row =
      DataManager::familyRoastDataProvider ? DataManager::familyRoastDataProvider->GetConfigInfo(cfg) : nullptr;
  if (!row) {
    Debug::LogError(Format("FamilyRoast {0}: no family roast row {1}", id, cfg));
    return false;
  }
  _configInfo = *row;
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  sceneObjType = SceneObjType::eFamilyRoast;
  if (Alive(gameObject)) gameObject->SetName("FamilyRoast");
  setModelId(_configInfo.nModelId, true);
  ShowHp(false);
  ShowName(false);
  return true;
}

bool FishObj::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  sceneObjType = SceneObjType::eFish;
  if (Alive(gameObject)) gameObject->SetName("Fish");
  if (TF) {
    TF->SetLocalRotation(Quaternion::identity());
    TF->SetLocalScale(Vector3(1, 1, 1));
  }
  // Unmanaged, so the spot keeps its instance and ends it itself.
  m_oInstance = PlayEffect(kSpotEffectId, true, Vector3(0, 1, 0), nullptr, false);
  // The box reaches from 0.8 to 2.6 in height: the centre 1.7, less and plus half of 1.8.
  if (BoxCollider* box = GetBoxCollider()) {
    box->isTrigger = true;
    box->size = Vector3(1.3f, 1.8f, 0.5f);
    box->center = Vector3(0, 1.7f, 0);
  }
  ShowHp(false);
  ShowName(false);
  return true;
}

void FishObj::onMouseDown() { Util::PCallMethod("", "OnFishObjClick"); }

void FishObj::OnDestroy() {
  if (m_oInstance) {
    m_oInstance->Destory();
    m_oInstance = nullptr;
  }
  SceneObj::OnDestroy();
}

// The script turns kind and cfg into a monster id; that row gives the name and level, while the
// model comes from one global setting.
bool SceneShowObj::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  const auto answer = ScriptAnswers::At(
      ScriptAnswers::Values(Util::PCallMethod("", "GetSceneShowName", Util::ScriptArgs{Box(kind), Box(cfg)})), 0);
  const int32_t monsterId = ScriptAnswers::ToInt32(answer);
  MonsterDataProvider* p = DataManager::monsterDataProvider;
  // The range test comes before the cast to 16 bits, which would turn 65537 into 1 and pick a
  // wrong row.
  _configInfo = p && monsterId >= 0 && monsterId <= 0xFFFF ? p->GetMonsterInfo(static_cast<uint16_t>(monsterId)) : nullptr;
  if (!_configInfo) {
    Debug::LogError(Format("SceneShowObj {0}: GetSceneShowName({1}, {2}) names no monster row ({3})", id, kind, cfg,
                           monsterId));
    return false;
  }
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  sceneObjType = SceneObjType::eShowModel;
  if (Alive(gameObject)) gameObject->SetName("SceneShowObj");
  if (const std::string* t = LangText(8, 19)) sTickFormat = *t;
  // A missing setting is logged but does not fail Init; a value outside 1 to 65535 becomes model
  // 0.
  const std::optional<double> model = GlobalTableNumber("nBossTombStoneId");
  if (!model)
    Debug::LogError("SceneShowObj: the global setting nBossTombStoneId is missing; no model is shown");
  else
    setModelId(static_cast<uint16_t>(*model > 0 && *model <= 0xFFFF ? static_cast<int32_t>(*model) : 0), true);
  actorName = _configInfo->Name;
  SetLevel(_configInfo->Level);
  ShowName(true);
  ShowHp(false);
  return true;
}

float SceneShowObj::GetOriBodyHeight() {
  // Only a height above 0 is kept, so a missing setting is looked up again on each call and the
  // default is used meanwhile.
  if (nBossTombStoneHeight <= 0) {
    const std::optional<double> h = GlobalTableNumber("nBossTombStoneHeight");
    nBossTombStoneHeight = h ? static_cast<float>(*h) : 0;
  }
  return nBossTombStoneHeight > 0 ? nBossTombStoneHeight : MonsterDataProvider::kDefaultHeight;
}

void SceneShowObj::SetDiAppearTime(int32_t leftTime) {
  nLeftTime = static_cast<float>(leftTime);
  // OnUpdate subtracts this from its own time argument, so the two must run on the same clock.
  nInitStartTime = Time::time();
  ShowName(true);
}

void SceneShowObj::OnUpdate(float time) {
  SceneObj::OnUpdate(time);
  if (time < nUpdateTick) return;
  // Limits the work below to about one run per second.
  nUpdateTick = time + 1;
  if (nLeftTime <= 0 || !_configInfo) return;
  // With 3725 seconds given and 10.4 gone, 3714.6 is cut to 3714, which is shown as 1 hour, 1
  // minute and 54 seconds.
  float left = std::trunc(nLeftTime - (time - nInitStartTime));
  const int64_t s = left > 0 ? static_cast<int64_t>(left) : 0;
  std::string text;
  if (s > 0) {
    // The pattern may come from the language file and not fit three numbers; the plain form below
    // then keeps the time visible.
    try {
      text = Format(sTickFormat, s / 3600, s % 3600 / 60, s % 60);
    } catch (const std::exception& e) {
      if (MonsterLook::FirstReport(8, 19))
        Debug::LogError(Format("language file 8 text 19 does not fit its values: {0}", e.what()));
      text = Format("{0}:{1}:{2}", s / 3600, s % 3600 / 60, s % 60);
    }
  } else {
    // Ends the countdown: the closing text is written once, and later ticks stop at the nLeftTime
    // test.
    nLeftTime = 0;
    const std::string* over = LangText(8, 20);
    text = over ? *over : std::string();
  }
  const std::string line = MonsterLook::LangName(1, _configInfo->Name, _configInfo->Name, _configInfo->Level);
  SetName(text, line, std::string());
}

bool Totem::Init(ActorType type, uint32_t id, uint16_t cfg, uint8_t kind) {
  const MonsterInfo* row =
      DataManager::monsterDataProvider ? DataManager::monsterDataProvider->GetMonsterInfo(cfg) : nullptr;
  if (!row) {
    Debug::LogError(Format("Totem {0}: no monster row {1}", id, cfg));
    return false;
  }
  if (!CustomActor::Init(type, id, cfg, kind)) return false;
  ShowHeadInfo(false);
  setModelId(row->ModelId, false);
  if (TF) {
    // Scale is held in thousandths: 1500 gives 1.5.
    const float s = static_cast<float>(row->Scale) / 1000.0f;
    TF->SetLocalScale(Vector3(s, s, s));
  }
  return true;
}

// ----- clicks -----

void MouseComponent::OnMouseUpAsButton() {
  const Vector3 p = Input::mousePosition();
  // Without this test a click on a UI element would also reach the object behind it.
  if (LogicManager::IsScreenPositionOverUI(Vector2(p.x, p.y))) return;
  if (OnMouseDownHandle) OnMouseDownHandle();
}

}  // namespace OvyraExtend
