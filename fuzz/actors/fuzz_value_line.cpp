// The value and line modules' server messages on arbitrary bodies, read for two registered
// actors. The first byte picks the module; the rest is the message after its command byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "framework/DataManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "net/ByteBuffer.h"

using namespace OvyraExtend;

namespace {
CustomActor* g_actors[2];

void Setup() {
  OvyraEngine::Debug::SetEcho(false);
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) { done(nullptr); };
  // The monsters' row 1: no model, the name alone.
  static MonsterDataProvider rows;
  MonsterInfo row;
  row.Id = 1;
  row.ModelId = 0;
  row.bNotShowLevel = true;
  rows.AddMonsterInfo(row);
  DataManager::monsterDataProvider = &rows;
  // Ids 1 and 2: the seeds' bytes after the sub-command name them.
  for (uint32_t id = 1; id <= 2; ++id) g_actors[id - 1] = ActorMgr::CreateActor(ActorType::eMonster, 0, id, 1, 0, 0, 0);
  if (!g_actors[0] || !g_actors[1]) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  for (CustomActor* a : g_actors) {
    a->valueModule->values.reset();
    a->valueModule->skillValues.clear();
    a->lineModule->SetLineInfos({});
  }
  ByteBuffer b;
  b.WriteBytes(data, static_cast<int32_t>(size), 1, static_cast<int32_t>(size - 1));
  b.SetReadPosition(0);
  if (data[0] & 1)
    LineModule::OnLineCmd(b);
  else
    ValueModule::OnValueCmd(b);
  // Counted entries stop where the body ends: every stored entry came from its own bytes.
  for (CustomActor* a : g_actors) {
    if (a->lineModule->lineInfos.size() * 10 > size) std::abort();
    size_t skillFloats = 0;
    for (auto& [id, v] : a->valueModule->skillValues) skillFloats += v.size();
    if (skillFloats * 4 > size) std::abort();
    if (a->valueModule->values)
      for (uint16_t i = 0; i < 4; ++i) (void)a->valueModule->GetValue(i);
  }
  return 0;
}
