/*
 * Turns raw server messages into calls on actors, the local player and the LogicManager. HandlerOf
 * gives the handler for an id out of a table built at compile time; a handler reads its fields in
 * wire order, finds the actor through ActorMgr and applies the values. Creation can be held back,
 * in which case some handlers write to the actor's DelayCreateActor record instead. Messages for a
 * missing actor are mostly ignored without a word, while those that reach an actor of the wrong
 * class go through WrongKind, which counts them.
 */
#include "actors/LogicMessages.h"

#include <array>
#include <cmath>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/DelayCreateActor.h"
#include "actors/DropObj.h"
#include "actors/EcsortObject.h"
#include "actors/LineModule.h"
#include "actors/ValueModule.h"
#include "actors/Wujiang.h"
#include "control/LocalPlayer.h"
#include "framework/DataManager.h"
#include "scene/SceneProviders.h"
#include "engine/Time.h"
#include "engine/core/Log.h"
#include "engine/core/LogOnce.h"
#include "engine/core/TextFormat.h"
#include "net/RawText.h"

namespace OvyraExtend::LogicMessages {

using namespace OvyraEngine;
using Game::Network::ByteBuffer;
using Game::Network::ReadRawName;
using Game::Network::ReadRawShortText;

namespace {

// Counts the messages refused by WrongKind, those left out of the log included; a reset of the
// world layer sets it back to 0.
uint64_t g_dropped = 0;
// The value is not read; initialising it is what registers the reset at start-up.
const bool kLogicMessagesResetRegistered =
    ProcessState::OnReset("dropped logic messages", ProcessState::Layer::World, [] { g_dropped = 0; });

// A message naming an actor of a kind it does not address is dropped; a forged or
// confused stream would otherwise fill the log, so each id reports at most once a second.
LogPerSecond<uint32_t> gWrongKinds("wrong-kind logic messages", ProcessState::Layer::World);

void WrongKind(uint32_t id, uint32_t globalId, const char* wanted) {
  // Counted before the rate check, so the total stays right when the log line is held back.
  ++g_dropped;
  if (!gWrongKinds.Due(id, Time::realtimeSinceStartup())) return;
  Debug::LogError(Format("raw message {0}: actor {1} is not {2}, message dropped", id, globalId, wanted));
}

// Takes 64 bits because coordinates arrive both signed and unsigned, and this type holds either
// without changing the value.
float Pixels(int64_t v) { return static_cast<float>(v) * CustomActor::PixelScals; }

// Whole degrees to a facing in the ground plane.
Vector3 Facing(int16_t degrees) {
  // Measured from the x axis toward z: 0 gives (1, 0, 0) and 90 gives about (0, 0, 1).
  const double t = degrees * 3.14159265358979323846 / 180.0;
  return Vector3(static_cast<float>(std::cos(t)), 0, static_cast<float>(std::sin(t)));
}

CustomActor* Actor(uint32_t globalId) { return ActorMgr::GetActor(globalId); }

// The actor as class T, or null with the message dropped as a protocol error.
template <class T>
T* As(uint32_t msg, uint32_t globalId, const char* wanted) {
  CustomActor* a = Actor(globalId);
  // A missing actor is no protocol error: it may have left already or be held back, so it is
  // neither counted nor logged.
  if (!a) return nullptr;
  T* t = dynamic_cast<T*>(a);
  if (!t) WrongKind(msg, globalId, wanted);
  return t;
}

bool IsLocal(uint32_t globalId) { return globalId == ActorMgr::localPlayerId; }

const char* KindName(ActorType t) {
  switch (t) {
    case ActorType::ePlayer: return "Player";
    case ActorType::eFunNpc: return "NPC";
    case ActorType::eMonster: return "Monster";
    case ActorType::ePet: return "Pet";
    case ActorType::eSceneObj: return "SceneObj";
    case ActorType::eTotom: return "Totem";
    case ActorType::eTaskNpc: return "TaskNpc";
    case ActorType::eWujiang: return "Wujiang";
    case ActorType::eArenaRobot: return "ArenaRobot";
    case ActorType::eEscort: return "Escort";
    case ActorType::eActorWeddingObj: return "WeddingObj";
    case ActorType::eActorOffLinePlayer: return "OffLinePlayer";
    default: return "Actor";
  }
}

void Created(CustomActor* a) {
  Debug::Log(Format("actor {0} created: {1} {2}", a->globalId(), KindName(a->actorType), a->configId));
}

// ----- movement (0-7, 9, 23, 24, 37, 47) -----

// Messages 0, 4 and 24 share their head: id, two reserved words, the point.
struct PointMove {
  // Null means the message is to be ignored; x and z are then not set from the wire.
  CustomActor* actor = nullptr;
  float x = 0, z = 0;
};
// With a null actor the rest of the message is left unread, so callers must stop there. With
// ignoreLocal the local player is treated the same way; message 24 passes false and so moves the
// local player too.
PointMove ReadPointMove(ByteBuffer& b, bool ignoreLocal) {
  PointMove m;
  const uint32_t id = b.ReadUInt();
  if (ignoreLocal && IsLocal(id)) return m;
  m.actor = Actor(id);
  if (!m.actor) return m;
  // These words have to be consumed, or the point would be read from the wrong place.
  b.ReadUInt();
  b.ReadUInt();
  m.x = Pixels(b.ReadUInt());
  m.z = Pixels(b.ReadUInt());
  return m;
}

void syncMoveBegin(LogicManager&, ByteBuffer& b) {
  const PointMove m = ReadPointMove(b, true);
  if (!m.actor) return;
  // Speeds come in hundredths: 350 gives 3.5. The speed is set before the move starts.
  m.actor->Speed(b.ReadShort() * 0.01f);
  b.ReadByte();
  // Only actors of type ePlayer get an acceleration time; the rest start with 0.
  const bool player = m.actor->actorType == ActorType::ePlayer;
  m.actor->StartRemoteMove(m.x, m.z, player ? Player::MoveAcceleratorTime : 0.0f, false);
}

void syncMoveEnd(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (IsLocal(id)) return;
  CustomActor* a = Actor(id);
  if (!a) return;
  // The two declarators are evaluated left to right, so x is read before z. Reads written straight
  // into a call's arguments would have no fixed order.
  const float x = Pixels(b.ReadInt()), z = Pixels(b.ReadInt());
  const int16_t facing = b.ReadShort();
  const Vector3 at = a->GetPositon();
  // An exact match only stops the actor; any difference, however small, becomes a short move to
  // the end point, so the actor does not jump there.
  if (at.x == x && at.z == z)
    a->StopRemoteMove();
  else
    a->StartRemoteMove(x, z, 0.2f, false);
  // A facing of 0 means no change of direction; the other direction handlers follow the same rule.
  if (facing != 0) a->SetDirection(Facing(facing), true);
}

void syncChangedPath(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (IsLocal(id)) return;
  CustomActor* a = Actor(id);
  if (!a) return;
  const float x = Pixels(b.ReadInt()), z = Pixels(b.ReadInt());
  a->StartRemoteMove(x, z, 0, false);
}

void syncStopMove(LogicManager&, ByteBuffer& b) {
  // Applies to the local player as well, unlike the move handlers that check IsLocal.
  CustomActor* a = Actor(b.ReadUInt());
  if (!a) return;
  const float x = Pixels(b.ReadUInt()), z = Pixels(b.ReadUInt());
  a->SetPosition(x, z);
  a->StopMove(false);
}

void syncChangedDir(LogicManager&, ByteBuffer& b) {
  const PointMove m = ReadPointMove(b, true);
  if (m.actor) m.actor->StartRemoteMove(m.x, m.z, 0, false);
}

void syncSetPos(LogicManager&, ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  if (!a) return;
  const float x = Pixels(b.ReadUInt()), z = Pixels(b.ReadUInt());
  // Stops first and places afterwards, the reverse of syncStopMove, so the old move is over before
  // the new position is set.
  a->StopMove(true);
  a->SetPosition(x, z);
}

// An actor a task holds back keeps its latest move in its record.
void GiveMoveInfo(uint32_t id, const ActorMoveInfo& info) {
  if (CustomActor* a = Actor(id))
    a->SetMoveInfo(info);
  else if (DelayCreateActor* r = ActorMgr::GetDelayCreateActor(id))
    r->actorMoveInfo = info;
}

void syncCreateStaticFollower(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  ActorMoveInfo info;
  info.endX = Pixels(b.ReadUInt());
  // The record's y fields hold the second ground coordinate, not a height.
  info.endY = Pixels(b.ReadUInt());
  info.moveType = ActorMoveInfo::MoveType::eStatic;
  GiveMoveInfo(id, info);
}

void syncCreateMovingFollower(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  ActorMoveInfo info;
  info.startX = Pixels(b.ReadUInt());
  info.startY = Pixels(b.ReadUInt());
  info.endX = Pixels(b.ReadUInt());
  info.endY = Pixels(b.ReadUInt());
  // Kept as sent, without the 0.01 factor that the handlers calling Speed apply.
  info.speed = b.ReadUShort();
  info.moveType = ActorMoveInfo::MoveType::eMoving;
  GiveMoveInfo(id, info);
}

void syncSetSpeed(LogicManager&, ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  if (a) a->Speed(static_cast<float>(b.ReadUInt()) * 0.01f);
}

void syncSkillSpeedup(LogicManager&, ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  // Hundredths again: 100 gives a factor of 1.
  if (a) a->SkillSpeedUp = b.ReadByte() * 0.01f;
}

void syncRemoteLineMove(LogicManager&, ByteBuffer& b) {
  const PointMove m = ReadPointMove(b, false);
  if (!m.actor) return;
  m.actor->Speed(b.ReadShort() * 0.01f);
  m.actor->StartRemoteMove(m.x, m.z, 0, false);
}

void syncSetDir(LogicManager&, ByteBuffer& b) {
  // The id is signed on the wire; the cast keeps its bits, so it still matches the unsigned key.
  CustomActor* a = Actor(static_cast<uint32_t>(b.ReadInt()));
  if (!a) return;
  const int16_t facing = b.ReadShort();
  if (facing != 0) a->SetDirection(Facing(facing), true);
}

void changeDirection(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  const int16_t facing = b.ReadShort();
  if (facing == 0) return;
  if (CustomActor* a = Actor(id)) a->SetDirection(Facing(facing), true);
}

// ----- creation and lifetime (8, 13-15, 18, 22, 35, 57) -----

void syncDestroyFollower(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  // An actor not found among the live ones may still be held back; its record has to go too, or it
  // could be made after the server removed it.
  if (!ActorMgr::RemoveActor(id, true)) ActorMgr::DestroyDelayCreateActor(id);
}

void syncActorDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  // A repeated description changes nothing on an actor that already exists.
  if (Actor(id)) return;
  const auto type = static_cast<ActorType>(b.ReadByte());
  const auto camp = static_cast<CampDefine>(b.ReadByte());
  const uint16_t level = b.ReadUShort();
  const uint16_t speed = b.ReadUShort();
  const uint16_t configId = b.ReadUShort();
  const int8_t dirX = b.ReadSByte();
  const int8_t dirZ = b.ReadSByte();
  const uint8_t skillSpeed = b.ReadByte();
  const uint32_t owner = b.ReadUInt();
  ActorMgr::CreateActor(type, 0, id, configId, 0, 0, level);
  // Creation may only have stored a record, so the actor is looked up again instead of being taken
  // for granted.
  CustomActor* a = Actor(id);
  if (!a) {
    // Held back: the record keeps the facing for when the actor is made.
    if (DelayCreateActor* r = ActorMgr::GetDelayCreateActor(id)) {
      r->dirX = dirX;
      r->dirY = dirZ;
    }
    return;
  }
  a->SetLevel(level);
  a->SetCampId(camp);
  a->Speed(speed * 0.01f);
  a->SkillSpeedUp = skillSpeed * 0.01f;
  // The facing comes as two signed bytes used as a direction, not as degrees; the held-back record
  // stores the same pair.
  a->SetDirection(Vector3(dirX, 0, dirZ), true);
  a->SetOwnerGlobalId(owner);
  Created(a);
}

// The scene-object announcements share their first fields.
CustomActor* CreateSceneObj(ByteBuffer& b, uint32_t id) {
  // These fields take 4 + 1 + 1 = 6 bytes, a size the peeking handlers below depend on. A field
  // added here means changing their offsets.
  const uint32_t configId = b.ReadUInt();
  const uint8_t subType = b.ReadByte();
  const uint8_t configType = b.ReadByte();
  // The config id goes in twice, cut to its low 16 bits and whole: 65537 is passed as 1 and as
  // 65537.
  ActorMgr::CreateActor(ActorType::eSceneObj, subType, id, static_cast<uint16_t>(configId & 0xFFFF), configType,
                        configId, 0);
  CustomActor* a = Actor(id);
  if (a) Created(a);
  return a;
}

void syncSceneObjDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (Actor(id)) return;
  CreateSceneObj(b, id);
}

void syncSceneNameObjDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  if (Actor(id)) return;
  // The name follows the creation fields; it is read before the object is made.
  const int32_t at = b.ReadPosition();
  // Skips the six creation bytes to reach the name; the min keeps the position from passing the
  // written end on a short message. The position is then put back so that CreateSceneObj can read
  // its own fields.
  b.SetReadPosition(std::min(at + 6, b.WritePosition()));
  const std::string name = ReadRawName(b);
  b.SetReadPosition(at);
  if (CustomActor* a = CreateSceneObj(b, id)) a->SetName(name);
}

void syncSceneShowObjDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (Actor(id)) return;
  const int32_t at = b.ReadPosition();
  // The time lies behind the six creation bytes and four more that are not used here, hence 10.
  b.SetReadPosition(std::min(at + 10, b.WritePosition()));
  const int32_t leftTime = b.ReadInt();
  b.SetReadPosition(at);
  CustomActor* a = CreateSceneObj(b, id);
  if (!a) return;
  // The object is already made at this point; if it is of another class it stays, and only the
  // time is dropped.
  if (auto* show = dynamic_cast<SceneShowObj*>(a))
    show->SetDiAppearTime(leftTime);
  else
    WrongKind(57, id, "a show object");
}

void syncSelfGlobalId(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) {
    // The world is emptied before the new id is set, so nothing gathered under the old id stays
    // registered. The player object itself goes on being used and only loses its buffs and battle
    // states.
    ActorMgr::Clear();
    me->globalId_ = id;
    if (me->battleModule) {
      me->battleModule->clearBuff();
      me->battleModule->ClearState();
    }
  }
  // Stored even when there is no local player yet, so that IsLocal can already recognise the id.
  ActorMgr::localPlayerId = id;
}

void syncReadyForRun(LogicManager&, ByteBuffer&) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  // This message has no body to name an actor, so the report uses the stored local id.
  if (!me) {
    WrongKind(14, ActorMgr::localPlayerId, "the local player");
    return;
  }
  me->InitEnd();
  me->OnReadyForRun();
}

void syncDataEnd(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (CustomActor* a = Actor(id)) {
    // Marks the end of the actor's description; for a held-back actor the record remembers that
    // the end has come.
    a->InitEnd();
    a->FrameInitEnd();
  } else if (DelayCreateActor* r = ActorMgr::GetDelayCreateActor(id)) {
    r->initEnd = true;
  }
}

// ----- forwarded whole (16, 17, 27, 40) -----

void syncBattleCmd(LogicManager&, ByteBuffer& b) {
  // The command and the actor it names, for the log line after it ran.
  const int32_t at = b.ReadPosition();
  const uint8_t cmd = b.ReadByte();
  // For these command values no actor id is read behind the command byte, so four bytes of other
  // data are not taken for one.
  const bool named = cmd != 5 && cmd != 17 && cmd != 26 && cmd != 37 && cmd != 38;
  const uint32_t id = named ? b.ReadUInt() : 0;
  // The position goes back to the start because OnBattleCmd reads the command byte itself.
  b.SetReadPosition(at);
  BattleModule::OnBattleCmd(b);
  // Looked up after the command ran, since the actor or its module may be gone by then; the plain
  // log line covers that case.
  CustomActor* a = id ? Actor(id) : nullptr;
  if (!a || !a->battleModule) {
    Debug::Log(Format("battle command {0}", cmd));
    return;
  }
  const BattleModule& m = *a->battleModule;
  Debug::Log(Format("battle command {0} on actor {1}: hp {2}/{3}, shield {4}/{5}, {6}, {7}, buffs {8}", cmd, id,
                    m.CurrentHP(), m.MaxHP(), m.CurrentHuDun(), m.MaxHuDun(), m.IsDie ? "dead" : "alive",
                    m.IsAttacking() ? "attacking" : "idle", m.GetBuffList().size()));
}
// This handler and the two after it pass the buffer on untouched; the called class reads the actor
// id and the fields itself.
void syncAbility(LogicManager&, ByteBuffer& b) { AttrModule::OnAttrCmd(b); }
void syncValues(LogicManager&, ByteBuffer& b) { ValueModule::OnValueCmd(b); }
void syncLineInfo(LogicManager&, ByteBuffer& b) { LineModule::OnLineCmd(b); }

// ----- descriptions (19-21, 25, 26, 28-34, 36, 38, 39, 41-46, 48-56, 58) -----

void syncPlayerExtDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  Player* p = As<Player>(19, id, "a player");
  if (!p) return;
  // The whole message is read into locals before any setter runs, because the setters are called
  // in another order than the fields arrive. Adding a field means adding its read at the same
  // place as on the wire.
  const uint16_t body = b.ReadUShort(), weapon = b.ReadUShort();
  const std::string name = ReadRawName(b);
  const uint32_t state = b.ReadUInt();
  const uint16_t mountId = b.ReadUShort();
  const uint32_t teamId = b.ReadUInt();
  const uint16_t mountState = b.ReadUShort();
  const uint32_t touxian = b.ReadUInt(), evil = b.ReadUInt();
  const uint16_t back = b.ReadUShort(), celebrity = b.ReadUShort();
  const uint8_t stateValue = b.ReadByte();
  const uint16_t flyback = b.ReadUShort();
  const uint64_t charId = b.ReadULong();
  const uint32_t title = b.ReadUInt();
  const uint16_t wings = b.ReadUShort(), jianqi = b.ReadUShort(), footprint = b.ReadUShort(), anqi = b.ReadUShort();
  const uint32_t dressFootprint = b.ReadUInt();
  p->SetName(name);
  p->SetBodyAndWeapon(body, weapon, back, wings, jianqi, true);
  p->SetPlayerState(state, stateValue);
  // The mount is set before its state, so the state update finds the mount it belongs to.
  p->SetEquipMountId(mountId, false);
  p->SetTeamId(teamId);
  p->UpdateMountState(mountState, false);
  p->SetTouxianId(touxian);
  p->SetEvil(evil);
  p->SetCeleBrity(celebrity);
  p->SetCharId(charId);
  p->SetFlybackId(flyback, true);
  p->SetTitleId(title);
  p->SetJianQiId(jianqi, true);
  p->SetFootPrintId(footprint, true);
  p->SetAnQiId(anqi, true);
  p->SetDressFootPrintId(dressFootprint);
  Debug::Log(Format("player {0} described: {1}, body {2}, weapon {3}, mount {4} (state {5})", id, p->actorName, body,
                    weapon, mountId, mountState));
}

void syncArenaActorDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  CustomActor* a = Actor(id);
  if (!a) return;
  // Other kinds are ignored without a report; only an actor with a fitting type but the wrong
  // class counts as an error.
  if (a->actorType != ActorType::eArenaRobot && a->actorType != ActorType::eActorOffLinePlayer) return;
  auto* p = dynamic_cast<Player*>(a);
  if (!p) return WrongKind(30, id, "a player");
  const uint16_t body = b.ReadUShort(), weapon = b.ReadUShort();
  const std::string name = ReadRawName(b);
  const uint32_t touxian = b.ReadUInt();
  // The title is 16 bits wide here but 32 in syncPlayerExtDesc, so the two layouts cannot share a
  // reader.
  const uint16_t back = b.ReadUShort(), flyback = b.ReadUShort(), title = b.ReadUShort();
  const uint16_t wings = b.ReadUShort(), jianqi = b.ReadUShort(), footprint = b.ReadUShort();
  p->SetName(name);
  // The jianqi is passed as 0 here and set by its own call below.
  p->SetBodyAndWeapon(body, weapon, back, wings, 0, true);
  p->SetTouxianId(touxian);
  p->SetFlyBackId(flyback);
  p->SetTitleId(title);
  p->SetWingsId(wings, true);
  p->SetJianQiId(jianqi, true);
  p->SetFootPrintId(footprint, true);
}

void syncPlayerFamily(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  Player* p = As<Player>(31, id, "a player");
  if (!p) return;
  const uint32_t familyId = b.ReadUInt();
  // The texts have variable length, so the position byte and the second name can be found only by
  // reading in this order.
  const std::string familyName = ReadRawName(b);
  const uint8_t pos = b.ReadByte();
  const std::string posName = ReadRawName(b);
  p->SetFamilyId(familyId);
  p->SetFamilyPos(pos);
  p->SetFamilyName(familyName);
  p->SetFamilyPosName(posName);
  Debug::Log(Format("player {0} family line: {1}", id, p->title));
}

void syncFamilyName(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  // The name is read only once the player is found; nothing follows it, so leaving it unread does
  // no harm to later fields.
  if (Player* p = As<Player>(25, id, "a player")) p->SetFamilyName(ReadRawName(b));
}

void syncFamilyPosName(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  if (Player* p = As<Player>(29, id, "a player")) p->SetFamilyPosName(ReadRawName(b));
}

void syncSceneObjNameChange(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  if (SceneObj* o = As<SceneObj>(36, id, "a scene object")) o->SetName(ReadRawName(b));
}

// The typed single-value updates share one layout: id, value, type.
struct Typed {
  uint32_t id;
  uint32_t value;
  // Selects what value means, although it comes after it on the wire; the number belongs to the
  // receiving class's own list.
  uint8_t descType;
};
Typed ReadTyped(ByteBuffer& b) {
  Typed t;
  t.id = b.ReadUInt();
  t.value = b.ReadUInt();
  t.descType = b.ReadByte();
  return t;
}

void syncUpdatePlayerDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  if (Player* p = As<Player>(20, t.id, "a player")) p->UpdatePlayerDesc(static_cast<Player::DescType>(t.descType), t.value);
}

void syncUpdateActorDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  // Any kind of actor will do here, so there is no class check and nothing to report.
  if (CustomActor* a = Actor(t.id)) a->UpdateActorDesc(static_cast<CustomActor::DescType>(t.descType), t.value);
}

void syncUpdatePetDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  if (Pet* p = As<Pet>(33, t.id, "a pet")) p->UpdatePetDesc(static_cast<Pet::DescType>(t.descType), t.value);
}

// The general's and the escort's ids are signed on the wire; the same bits name the actor.
void syncUpdateWuJiangDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  if (Wujiang* w = As<Wujiang>(38, t.id, "a general")) w->UpdateWuJiangDesc(t.descType, t.value);
}

void syncUpdateEscortDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  if (EcsortObject* e = As<EcsortObject>(43, t.id, "an escort")) e->UpdateEscortDesc(t.descType, t.value);
}

void syncDropDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  const uint32_t teamId = b.ReadUInt();
  const uint32_t protectTime = b.ReadUInt();
  // Read as signed and cast: the 64 bits stay as they are, so large character ids survive.
  const uint64_t charId = static_cast<uint64_t>(b.ReadLong());
  const uint64_t teamCharId = static_cast<uint64_t>(b.ReadLong());
  const uint8_t create = b.ReadByte();
  const uint8_t teamPersonal = b.ReadByte();
  if (DropObj* d = As<DropObj>(51, id, "a drop")) d->SetDropExt(teamId, protectTime, charId, teamCharId, create, teamPersonal);
}

void syncUpdateMonsterDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  CustomActor* a = Actor(t.id);
  if (!a) return;
  // Message 42 serves two kinds. Wedding objects are told apart by actor type and handled first,
  // so they are not reported as wrong monsters.
  if (a->actorType == ActorType::eActorWeddingObj) {
    if (auto* w = dynamic_cast<PlayerWeddingObj*>(a)) w->UpdateWeddingObjDesc(t.descType, t.value);
    return;
  }
  if (auto* m = dynamic_cast<Monster*>(a))
    m->UpdateMonsterDesc(static_cast<Monster::DescType>(t.descType), t.value);
  else
    WrongKind(42, t.id, "a monster");
}

void syncUpdateArenaRobotDesc(LogicManager&, ByteBuffer& b) {
  const Typed t = ReadTyped(b);
  // Only type 1, the head image, is acted on for robots.
  if (t.descType != 1) return;
  CustomActor* a = Actor(t.id);
  if (!a || a->actorType != ActorType::eArenaRobot) return;
  if (auto* p = dynamic_cast<Player*>(a)) p->ChangeHeadImage(t.value);
}

void syncUpdatePlayerState(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  // Read in full before the actor is checked; anything but a player is then ignored without being
  // counted.
  const uint32_t state = b.ReadUInt();
  const uint8_t value = b.ReadByte();
  CustomActor* a = Actor(id);
  if (!a || a->actorType != ActorType::ePlayer) return;
  if (auto* p = dynamic_cast<Player*>(a)) p->UpdatePlayerState(state, value);
}

void syncBattleData(LogicManager&, ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  if (!a) return;
  const int64_t hp = b.ReadLong(), hpMax = b.ReadLong();
  const uint16_t area = b.ReadUShort();
  const uint8_t mode = b.ReadByte();
  const int64_t shield = b.ReadLong(), shieldMax = b.ReadLong();
  // A maximum that is not positive is replaced by hp, and failing that by 1: hp 500 with maximum 0
  // gives 500, hp 0 with maximum 0 gives 1. InitHp is thus handed at least 1.
  int64_t maximum = hpMax > 0 ? hpMax : hp;
  if (maximum <= 0) maximum = 1;
  if (a->battleModule) {
    a->battleModule->InitHp(hp, maximum);
    // An actor described with no hit points is dead on arrival, so the death follows at once,
    // after InitHp has set the values.
    if (hp == 0) a->battleModule->OnDie(0, true);
  }
  a->SetSceneAreaId(area);
  a->SetUserBattleMode(static_cast<BattleMode>(mode), false);
  if (a->battleModule) a->battleModule->SetCurrentHuDun(shield, shieldMax);
}

void syncPetExtDesc(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  CustomActor* a = Actor(id);
  // A cast of null gives null, so a missing actor and one that is no pet both end here without a
  // report.
  auto* pet = dynamic_cast<Pet*>(a);
  if (!pet) return;
  const uint32_t bodyId = b.ReadUInt(), quality = b.ReadUInt();
  const uint8_t effect = b.ReadByte();
  // The wire carries 32 bits but only the low 16 are kept.
  pet->SetPetBodyId(static_cast<uint16_t>(bodyId));
  pet->SetPetQuaValue(static_cast<uint16_t>(quality));
  pet->SetPetSkillEffect(effect);
}

Monster* MonsterKind(uint32_t msg, uint32_t id) {
  CustomActor* a = Actor(id);
  // The type test is silent and the class test is not: WrongKind is reached only by an actor that
  // calls itself a monster and is not of that class.
  if (!a || a->actorType != ActorType::eMonster) return nullptr;
  auto* m = dynamic_cast<Monster*>(a);
  if (!m) WrongKind(msg, id, "a monster");
  return m;
}

void syncFirstShow(LogicManager&, ByteBuffer& b) {
  if (Monster* m = MonsterKind(41, b.ReadUInt())) m->SetFirstShow();
}

void syncFirstShowEffect(LogicManager&, ByteBuffer& b) {
  if (Monster* m = MonsterKind(48, b.ReadUInt())) m->SetFirstShowEffect();
}

void syncRunActinName(LogicManager&, ByteBuffer& b) {
  // The text is read only for a monster that was found.
  if (Monster* m = MonsterKind(49, b.ReadUInt())) m->SetRunName(ReadRawShortText(b));
}

void syncIdleActinName(LogicManager&, ByteBuffer& b) {
  if (Monster* m = MonsterKind(50, b.ReadUInt())) m->SetIdleName(ReadRawShortText(b));
}

void syncMonName(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  const std::string name = ReadRawShortText(b);
  CustomActor* a = Actor(id);
  // Wedding objects take their name from this message too; the title message below is for monsters
  // only.
  if (a && (a->actorType == ActorType::eMonster || a->actorType == ActorType::eActorWeddingObj)) a->SetName(name);
}

void syncMonTitleName(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  const std::string title = ReadRawShortText(b);
  CustomActor* a = Actor(id);
  // The current name is passed along again so that only the title changes; the third text is
  // cleared.
  if (a && a->actorType == ActorType::eMonster) a->SetName(a->actorName, title, std::string());
}

void syncScale(LogicManager&, ByteBuffer& b) {
  const uint32_t id = static_cast<uint32_t>(b.ReadInt());
  const uint16_t scale = b.ReadUShort();
  if (CustomActor* a = Actor(id)) a->SetScale(scale);
}

void syncGroupId(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  const uint32_t group = b.ReadUInt();
  // Only the field is set; no method of the actor runs on the change.
  if (CustomActor* a = Actor(id)) a->GroupId = group;
}

void syncSceneObjModuleId(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  const uint16_t moduleId = b.ReadUShort();
  if (SceneObj* o = As<SceneObj>(54, id, "a scene object")) o->SetModuleId(moduleId);
}

void syncAnger(LogicManager&, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  const int8_t anger = b.ReadSByte();
  CustomActor* a = Actor(id);
  if (!a || a->actorType != ActorType::ePlayer) return;
  if (auto* p = dynamic_cast<Player*>(a)) p->SetAnger(anger);
}

void syncMilitaryName(LogicManager&, ByteBuffer& b) {
  // The name id is read only if the cast succeeds; a missing actor or one of another class is
  // ignored.
  auto* p = dynamic_cast<Player*>(Actor(b.ReadUInt()));
  if (p) p->SetMilitaryNameId(b.ReadUShort());
}

// ----- records not about one actor (28, 32, 34) -----

void syncFirstDamageInfo(LogicManager& lm, ByteBuffer& b) {
  const uint32_t id = b.ReadUInt();
  const uint32_t type = b.ReadUInt();
  const uint32_t target = b.ReadUInt();
  // A target of 0 stands for no target and removes the entry instead of storing it.
  if (target == 0)
    lm.RemoveFirstDamageInfo(id);
  else
    lm.AddFirstDamageInfo(id, type, target);
}

void syncCityPoint(LogicManager& lm, ByteBuffer& b) {
  // These go straight to the LogicManager; the position comes as floats and is not scaled like the
  // pixel coordinates.
  lm.citySceneId = b.ReadUShort();
  lm.cityPosX = b.ReadFloat();
  lm.cityPosY = b.ReadFloat();
}

void syncLockTarget(LogicManager&, ByteBuffer& b) {
  const uint32_t target = b.ReadUInt();
  // The target id is passed on as it comes, 0 included, without checking that such an actor
  // exists.
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) me->SetLockTargetId(target);
}

// Ids 10, 11 and 12 read nothing.
constexpr std::array<LogicManager::RawHandler, LogicManager::kRawMessageCount> MakeTable() {
  // The empty braces fill the table with null, which is what ids without a handler give. The index
  // is the message id, and the ids handed to WrongKind and As have to match it.
  std::array<LogicManager::RawHandler, LogicManager::kRawMessageCount> t{};
  t[0] = syncMoveBegin;
  t[1] = syncMoveEnd;
  t[2] = syncChangedPath;
  t[3] = syncStopMove;
  t[4] = syncChangedDir;
  t[5] = syncSetPos;
  t[6] = syncCreateStaticFollower;
  t[7] = syncCreateMovingFollower;
  t[8] = syncDestroyFollower;
  t[9] = syncSetSpeed;
  t[13] = syncActorDesc;
  t[14] = syncReadyForRun;
  t[15] = syncDataEnd;
  t[16] = syncBattleCmd;
  t[17] = syncAbility;
  t[18] = syncSceneObjDesc;
  t[19] = syncPlayerExtDesc;
  t[20] = syncUpdatePlayerDesc;
  t[21] = syncBattleData;
  t[22] = syncSelfGlobalId;
  t[23] = syncSkillSpeedup;
  t[24] = syncRemoteLineMove;
  t[25] = syncFamilyName;
  t[26] = syncUpdateActorDesc;
  t[27] = syncValues;
  t[28] = syncFirstDamageInfo;
  t[29] = syncFamilyPosName;
  t[30] = syncArenaActorDesc;
  t[31] = syncPlayerFamily;
  t[32] = syncCityPoint;
  t[33] = syncUpdatePetDesc;
  t[34] = syncLockTarget;
  t[35] = syncSceneNameObjDesc;
  t[36] = syncSceneObjNameChange;
  t[37] = syncSetDir;
  t[38] = syncUpdateWuJiangDesc;
  t[39] = syncPetExtDesc;
  t[40] = syncLineInfo;
  t[41] = syncFirstShow;
  t[42] = syncUpdateMonsterDesc;
  t[43] = syncUpdateEscortDesc;
  t[44] = syncUpdatePlayerState;
  t[45] = syncMonName;
  t[46] = syncScale;
  t[47] = changeDirection;
  t[48] = syncFirstShowEffect;
  t[49] = syncRunActinName;
  t[50] = syncIdleActinName;
  t[51] = syncDropDesc;
  t[52] = syncMonTitleName;
  t[53] = syncGroupId;
  t[54] = syncSceneObjModuleId;
  t[55] = syncAnger;
  t[56] = syncMilitaryName;
  t[57] = syncSceneShowObjDesc;
  t[58] = syncUpdateArenaRobotDesc;
  return t;
}
// Built at compile time, so an index beyond kRawMessageCount stops the build rather than writing
// outside the array.
constexpr auto kTable = MakeTable();

}  // namespace

// The entry point for callers outside this unit; after the null check it forwards to the handler
// above, told apart by taking a reference.
void syncActorDesc(LogicManager& lm, ByteBuffer* b) {
  if (!b) {
    Debug::LogError("syncActorDesc buffer is null");
    return;
  }
  syncActorDesc(lm, *b);
}

// Null comes back for an id past the table as well as for one without a handler, so callers must
// test it before the call.
LogicManager::RawHandler HandlerOf(uint32_t id) { return id < LogicManager::kRawMessageCount ? kTable[id] : nullptr; }

uint64_t DroppedCount() { return g_dropped; }

void ClearWorld() {
  // The other actors go first and the local player last. The local Ref keeps the object alive
  // until both calls on it are done and the shared reference is emptied.
  ActorMgr::Clear();
  if (Ref<LocalPlayer> me = ActorMgr::localPlayer) {
    me->OnDestroy();
    me->DestroyGameObject();
    ActorMgr::localPlayer = nullptr;
  }
}

}  // namespace OvyraExtend::LogicMessages
