/*
 * Keeps an actor's hit points, shield and death flag, and handles the raw battle packets around
 * them. Death is recorded here, while the actor itself plays it out. Outgoing scene triggers are
 * built in one shared buffer, and incoming battle and attribute commands are read only far enough
 * to log each command byte once.
 */
#include "actors/BattleModule.h"

#include "actors/CustomActor.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/GameConnection.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using namespace Game::Network;

namespace {
// Module byte of the battle commands and the "trigger" command within them.
constexpr uint8_t kBattleModuleId = 3;
constexpr uint8_t kTriggerCmd = 3;
ByteBuffer& SendBuffer() {
  static ByteBuffer b;
  return b;
}
}  // namespace

void BattleModule::OnDestroy() {
  IsDie = false;
  hp = hpMax = curHuDun = huDunMax = 0;
}

void BattleModule::InitHp(int64_t h, int64_t m) {
  hp = h;
  hpMax = m;
  // Zero of 100 marks the actor dead, but 0 of 0 does not, as no maximum is known yet. A later
  // positive value does not clear the flag.
  if (hp <= 0 && hpMax > 0) IsDie = true;
}

void BattleModule::SetCurrentHuDun(int64_t c, int64_t m) {
  curHuDun = c;
  huDunMax = m;
}

// The actor shows the death (action, dissolve, notices).
void BattleModule::OnDie(uint32_t sponsorId, bool immediately) {
  IsDie = true;
  if (actor_) actor_->Die(sponsorId, immediately);
}

void BattleModule::SendSceneTrigger(int32_t triggerId) {
  // The buffer is shared by all sends, so it must be emptied before each packet.
  ByteBuffer& b = SendBuffer();
  b.Reset();
  b.WriteByte(kBattleModuleId);
  b.WriteByte(kTriggerCmd);
  b.WriteShort(4);
  b.WriteInt(triggerId);
  if (sendRaw)
    sendRaw(b);
  else
    GameConnection::Instance().SendMessage(b, Clt2GateProtocol::eRawPacket);
}

void BattleModule::OnBattleCmd(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 1) return;
  uint8_t cmd = buffer.ReadByte();
  if (loggedCommands.insert(cmd).second) Debug::LogWarning(Format("BattleModule: battle command {0} dropped", cmd));
}

void AttrModule::OnAttrCmd(ByteBuffer& buffer) {
  if (buffer.UnReadCount() < 1) return;
  uint8_t cmd = buffer.ReadByte();
  if (loggedCommands.insert(cmd).second) Debug::LogWarning(Format("AttrModule: attribute command {0} dropped", cmd));
}

}  // namespace OvyraExtend
