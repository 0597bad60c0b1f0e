// Ability messages on arbitrary bodies, for the local player (which keeps the values) and
// a monster (which does not).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/DataManager.h"
#include "actors/MonsterData.h"
#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "control/LocalPlayer.h"
#include "engine/core/Log.h"
#include "net/ByteBuffer.h"

using namespace OvyraExtend;
using OvyraEngine::MakeRef;

namespace {
AttrModule* g_attr = nullptr;
CustomActor* g_monster = nullptr;

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
  ActorMgr::localPlayerId = 1;
  auto me = MakeRef<LocalPlayer>();
  me->Init(ActorType::ePlayer, 1, 1, 0);
  ActorMgr::localPlayer = me;
  // The local player brings its ability module from Init.
  g_attr = static_cast<AttrModule*>(me->GetModule(ActorModule::ModuleId::eAttr));
  if (!g_attr) std::abort();
  // Monsters are made only from a row: table id 1 is a plain one, no model.
  static MonsterDataProvider monsterRows;
  MonsterInfo plain;
  plain.Id = 1;
  plain.ModelId = 0;
  monsterRows.AddMonsterInfo(plain);
  DataManager::monsterDataProvider = &monsterRows;
  g_monster = ActorMgr::CreateActor(ActorType::eMonster, 0, 2, 1, 0, 0, 0);
  if (!g_monster) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  ByteBuffer b;
  if (size) b.WriteBytes(data, static_cast<int32_t>(size), 0, static_cast<int32_t>(size));
  b.SetReadPosition(0);
  AttrModule::OnAttrCmd(b);
  // Every kept value came from its own bytes.
  if (g_attr->attr.size() * 8 > size + 7) std::abort();
  (void)g_attr->GetPower();
  (void)g_attr->GetAbilByIndex(static_cast<int32_t>(size) - 3);
  g_attr->SetAttrList({});
  return 0;
}
