// Battle commands on arbitrary bodies, against a registry with a local player, two other
// players and two monsters, and a skill with two postures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "actors/MonsterData.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "net/ByteBuffer.h"
#include "skills/SkillProviders.h"

using namespace OvyraExtend;
using OvyraEngine::MakeRef;
using OvyraEngine::Ref;

namespace {
std::vector<CustomActor*> g_actors;

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
  static SkillDataProvider provider;
  DataManager::skillDataProvider = &provider;
  SkillDataProvider* s = &provider;
  Skill skill;
  skill.Id = 1;
  s->skillDatas.Set(1, std::move(skill));
  for (uint8_t pos = 0; pos < 2; ++pos) {
    auto p = std::make_shared<SkillPosture>();
    p->PostureId = static_cast<uint16_t>(10 + pos);
    p->SkillId = 1;
    p->Pos = pos;
    SkillPostureLevel l;
    l.PostureId = p->PostureId;
    l.Level = 1;
    l.Time = 0.5f;
    l.Flag = pos ? SkillPostureLevelFlag::LockTarget : 0;
    l.Posture = p.get();
    p->Levels.Set(1, l);
    p->TimePoints.push_back(std::make_unique<SkillTimePoint>());
    s->postureDatas.Set(p->PostureId, p);
    s->skillDatas.Get(1)->Postures.Set(pos, p);
  }
  BuffData buff;
  buff.Id = 1;
  buff.Effect = 5;
  s->buffDatas.Set(1, buff);
  BattleModule::sendRaw = [](ByteBuffer&) {};
  ActorMgr::localPlayerId = 1;
  auto me = MakeRef<LocalPlayer>();
  me->Init(ActorType::ePlayer, 1, 1, 0);
  ActorMgr::localPlayer = me;
  g_actors.push_back(me.Get());
  for (uint32_t id = 2; id <= 3; ++id) g_actors.push_back(ActorMgr::CreateActor(ActorType::ePlayer, 0, id, 1, 0, 0, 0));
  // Monsters are made only from a row: table id 1 is a plain one, no model.
  static MonsterDataProvider monsterRows;
  MonsterInfo plain;
  plain.Id = 1;
  plain.ModelId = 0;
  monsterRows.AddMonsterInfo(plain);
  DataManager::monsterDataProvider = &monsterRows;
  for (uint32_t id = 4; id <= 5; ++id) g_actors.push_back(ActorMgr::CreateActor(ActorType::eMonster, 0, id, 1, 0, 0, 0));
  for (auto* a : g_actors)
    if (!a) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  ByteBuffer b;
  if (size) b.WriteBytes(data, static_cast<int32_t>(size), 0, static_cast<int32_t>(size));
  b.SetReadPosition(0);
  BattleModule::OnBattleCmd(b);
  // One update: whatever a command started runs one step.
  for (auto* a : g_actors) a->battleModule->UpdateBattle();
  for (auto* a : g_actors) {
    BattleModule& m = *a->battleModule;
    // A synced buff comes from its own 18 bytes; one event adds at most one (short bodies
    // read as zeros).
    if (m.GetBuffList().size() > size / 18 + 1) std::abort();
    if (m.GetHpPercent() > 100) std::abort();
    for (uint8_t s = 1; s < 10; ++s)
      if (m.StateCount(static_cast<BattleState>(s)) < 0) std::abort();
    m.clearBuff();
    m.ClearState();
    m.StopAttack();
  }
  return 0;
}
