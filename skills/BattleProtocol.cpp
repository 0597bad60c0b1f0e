// The battle command protocol: the server's 41 commands decoded onto the actors, and the
// client's battle packets.
#include <cmath>
#include <limits>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "actors/Player.h"
#include "framework/EventManager.h"
#include "framework/EventName.h"
#include "framework/Util.h"
#include "control/LocalPlayer.h"
#include "fx/SoundManager.h"
#include "resources/ResourceLoaderManager.h"
#include "skills/FightHandle.h"
#include "skills/SkillModule.h"
#include "engine/core/Boxed.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "net/Clt2LogicProtocol.h"
#include "net/GameConnection.h"
#include "net/LogicManager.h"
#include "scene/MateScene.h"

namespace OvyraExtend {

using namespace OvyraEngine;
using namespace Game::Network;

namespace {
// Size on the wire of one entry that OnSyncBuffsEvent reads: 4 + 4 + 8 + 2 = 18 bytes. It must
// change together with the reads in that loop, since the count check divides by it.
constexpr size_t kSyncBuffEntry = 18;  // u32 id, u32 global id, i64 ms, u16 scale

// Id 0 stands for no actor and skips the lookup. The result may be null, and every handler tests
// it directly or through Battle, which passes null on.
CustomActor* Actor(uint32_t id) { return id ? ActorMgr::GetActor(id) : nullptr; }
BattleModule* Battle(CustomActor* a) { return a ? a->battleModule.Get() : nullptr; }
// Compares pointers, not ids, and is false while there is no local player. Handlers that replay an
// attack or jump use it to leave the local player out.
bool IsLocal(const CustomActor* a) { return a && ActorMgr::localPlayer && a == ActorMgr::localPlayer.Get(); }
LocalPlayer* AliveLocal() {
  // The Ref copy keeps the object held while Alive looks at it; the raw pointer handed back holds
  // nothing, so callers use it at once and don't store it.
  Ref<LocalPlayer> lp = ActorMgr::localPlayer;
  return Alive(lp) ? lp.Get() : nullptr;
}
SkillModule* LocalSkills() { return ActorMgr::localPlayer ? ActorMgr::localPlayer->skillModule() : nullptr; }
// Wire positions are unsigned hundredths of a unit, so 1250 becomes 12.5. SendJump and SendBigJump
// write x and z at the same scale.
float Pixel(uint32_t v) { return static_cast<float>(v) * 0.01f; }

// Builds a world point from a message that carries no height. The height comes from the walk grid;
// without a grid, or where the grid answers NaN, it is 0, so NaN never gets into a position handed
// to a jump.
Vector3 Ground(float x, float z) {
  const auto& grid = LogicManager::MateScene;
  float h = grid ? grid->GetPositionHeight(x, z, 0) : 0;
  return Vector3(x, std::isnan(h) ? 0 : h, z);
}

// A resource path the server may name: a bundle of the version list under the client's own
// "Props/" root, with no way out of it.
bool SafeResourcePath(const std::string& p) {
  // An empty path means that no resource was named, which is a valid message, so it passes before
  // the prefix test that would refuse it.
  if (p.empty()) return true;
  if (p.rfind("Props/", 0) != 0) return false;
  // The search for ".." covers the whole string, so a name such as "Props/a..b" is refused too,
  // not just a parent step between slashes.
  if (p.find("..") != std::string::npos || p.find('\\') != std::string::npos || p.find(':') != std::string::npos)
    return false;
  // A std::string can hold a zero character in its middle, where code that takes a C string would
  // stop reading; the name checked and the name used could then differ.
  if (p.find('\0') != std::string::npos) return false;
  using Game::ResourceLoader::ResourceLoaderManager;
  // The last test is membership: a well-formed path still fails unless the name derived from it is
  // among the known resources.
  return ResourceLoaderManager::IsInResource(ResourceLoaderManager::GetResMD5Name(p));
}
// Accepts a single name, never a path. As slashes are refused, dots matter only when they are the
// whole name, so "a..b" passes here although SafeResourcePath would refuse it. Empty passes and
// means no bone was given.
bool SafeBoneName(const std::string& b) {
  if (b.empty()) return true;
  return b != "." && b != ".." && b.find('/') == std::string::npos && b.find('\\') == std::string::npos &&
         b.find('\0') == std::string::npos;
}

// Reads one byte and accepts 1 up to eStateCount - 1. On false the byte is consumed and out is
// left unset, so callers must return without using it.
bool ReadState(ByteBuffer& b, BattleState& out, const char* what) {
  uint8_t v = b.ReadByte();
  if (v == 0 || v >= static_cast<uint8_t>(BattleState::eStateCount)) {
    Debug::LogError(Format("{0}: battle state {1} is out of range", what, v));
    return false;
  }
  out = static_cast<BattleState>(v);
  return true;
}

// ----- the handlers, in command order -----

void OnSyncLaunchPosture(ByteBuffer& b) {
  // As in the other handlers, the order of the reads is the message layout. Declarators in one
  // statement run left to right, so dx is read before dz; moving the reads into the arguments of a
  // call would lose that order.
  CustomActor* a = Actor(b.ReadUInt());
  uint16_t skill = b.ReadUShort();
  int8_t index = b.ReadSByte();
  uint8_t level = b.ReadByte();
  int32_t dx = b.ReadInt(), dz = b.ReadInt();
  // Attacks of the local player are not replayed from the server's copy, and an actor unknown here
  // or without a battle module is passed over.
  if (!a || IsLocal(a) || !Battle(a)) return;
  // The last argument is the target id, 0 here because this message only carries a direction.
  // OnSyncLaunchPostureTarget is the variant that fills it.
  Battle(a)->StartRemoteAttack(Vector3(static_cast<float>(dx), 0, static_cast<float>(dz)), skill, index, level, 0);
}

void OnSyncAddBattleState(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  BattleState s;
  if (!ReadState(b, s, "eAddBattleState")) return;
  if (Battle(a)) Battle(a)->AddState(s);
}

void OnSyncRemoveBattleState(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  BattleState s;
  if (!ReadState(b, s, "eRemoveBattleState")) return;
  if (Battle(a)) Battle(a)->RemoveState(s);
}

void OnSyncStruck(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  CustomActor* sponsor = Actor(b.ReadUInt());
  int64_t hp = b.ReadLong(), maxHp = b.ReadLong(), damage = b.ReadLong();
  uint8_t critical = b.ReadByte(), source = b.ReadByte(), stagger = b.ReadByte();
  if (!Battle(a)) return;
  // Health is set before the hit is played, so whatever Struck runs already sees the value after
  // the damage. The sponsor may be null when the attacker is not known here.
  Battle(a)->SetCurrentHp(hp, maxHp);
  a->Struck(sponsor, damage, critical != 0, stagger != 0, static_cast<DamageSource>(source));
}

void OnSkillError(ByteBuffer& b) {
  uint16_t skill = b.ReadUShort();
  uint8_t error = b.ReadByte();
  // The message names no actor, as it concerns the local player's own skill. Only the
  // missing-target error is shown; other codes are dropped.
  if (error != static_cast<uint8_t>(S2CSkillError::eNotTarget)) return;
  if (SkillModule* m = LocalSkills()) m->showNoTargetMessage(skill);
}

void OnSyncHP(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  // Read only to step over a field that is not used; without it the two health values would be
  // taken from the wrong bytes.
  b.ReadUInt();
  int64_t hp = b.ReadLong(), maxHp = b.ReadLong();
  if (Battle(a)) Battle(a)->SetCurrentHp(hp, maxHp);
}

void OnSyncSkillEffect(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t sponsor = b.ReadUInt();
  uint8_t effect = b.ReadByte();
  if (!a) return;
  // Just these two effects have a reaction; any other value is ignored without a log line.
  if (effect == static_cast<uint8_t>(SkillEffect::Invincible))
    a->OnInvincible(sponsor);
  else if (effect == static_cast<uint8_t>(SkillEffect::eMiss))
    a->OnMiss(sponsor);
}

void OnSyncDie(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t sponsor = b.ReadUInt();
  if (!Battle(a)) return;
  Battle(a)->OnDie(sponsor, false);
  // Once the actor is dead, both references the player may hold to it are dropped: the selected
  // target here and the skill target below. Each is compared first, so the death of another actor
  // leaves them alone.
  if (ActorMgr::SelectedTarget == a->globalId()) ActorMgr::SetCurrentSelectTarget(nullptr, true);
  if (LocalPlayer* me = ActorMgr::localPlayer.Get(); me && me->skillTargetId == a->globalId())
    me->SetSkillTarget(0, -1, false);
}

void OnSyncBuffEvent(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t buff = b.ReadUInt(), gid = b.ReadUInt();
  uint8_t event = b.ReadByte();
  int64_t ms = b.ReadLong();
  uint16_t scale = b.ReadUShort();
  if (Battle(a)) Battle(a)->OnBuffEvent(buff, gid, static_cast<BuffEvent>(event), ms, scale);
}

void OnReviviscent(ByteBuffer& b) {
  if (BattleModule* m = Battle(Actor(b.ReadUInt()))) m->OnReviviscent();
}

void OnSkillMove(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t x = b.ReadUInt(), z = b.ReadUInt();
  b.ReadUInt();
  uint32_t ms = b.ReadUInt(), skill = b.ReadUInt();
  uint8_t level = b.ReadByte();
  uint32_t action = b.ReadUInt();
  if (!Battle(a)) return;
  // The message gives x and z only, so the actor keeps its present height as the height of the
  // destination.
  Vector3 point(Pixel(x), a->GetPositon().y, Pixel(z));
  // Milliseconds become seconds here: 350 is passed as 0.35.
  Battle(a)->SkillMoveTo(point, static_cast<float>(ms) / 1000.0f, skill, level, action);
}

void OnSyncLaunchPostureTarget(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint16_t skill = b.ReadUShort();
  int8_t index = b.ReadSByte();
  uint8_t level = b.ReadByte();
  uint32_t targetId = b.ReadUInt();
  CustomActor* target = Actor(targetId);
  // The target must be known here, because the direction is worked out from both positions on this
  // client and not read from the message.
  if (!a || IsLocal(a) || !target || !Battle(a)) return;
  Battle(a)->StartRemoteAttack(target->GetPositon() - a->GetPositon(), skill, index, level, targetId);
}

void OnForbidSkill(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t mask = b.ReadUInt();
  if (Battle(a)) Battle(a)->SetForbidSkillMask(mask);
}

void OnRemoteSkill(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int8_t dx = b.ReadSByte(), dz = b.ReadSByte();
  uint32_t skill = b.ReadUInt();
  uint8_t level = b.ReadByte();
  uint32_t target = b.ReadUInt();
  if (!Battle(a)) return;
  Battle(a)->StartRemoteSkill(skill, level, Vector3(dx, a->GetPositon().y, dz), target);
}

void OnRecoverHP(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int64_t hp = b.ReadLong(), maxHp = b.ReadLong(), amount = b.ReadLong();
  if (!Battle(a)) return;
  // The new health goes in first, then the amount is reported, in the same order as OnSyncStruck.
  Battle(a)->SetCurrentHp(hp, maxHp);
  a->OnRecover(amount);
}

void OnBreakSkill(ByteBuffer& b) {
  if (BattleModule* m = Battle(Actor(b.ReadUInt()))) m->BreakPosture();
}

void OnChangeCD(ByteBuffer& b) {
  uint16_t skill = b.ReadUShort();
  int32_t change = b.ReadInt();
  // Applies to the local player's skills; the message carries no actor id.
  if (SkillModule* m = LocalSkills()) m->ChangeCD(skill, change);
}

void OnXiShou(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t sponsor = b.ReadUInt();
  int64_t amount = b.ReadLong();
  if (a) a->OnXiShow(sponsor, amount);
}

void OnBreakOut(ByteBuffer& b) {
  CustomActor* pusher = Actor(b.ReadUInt());
  CustomActor* pushed = Actor(b.ReadUInt());
  int32_t time = b.ReadInt(), distance = b.ReadInt();
  if (!pusher || !pushed) return;
  Vector3 dir = pushed->GetPositon() - pusher->GetPositon();
  // The push runs along the ground: the height difference is removed before normalizing, so it
  // does not shorten the horizontal part.
  dir.y = 0;
  dir = dir.normalized();
  // Both numbers come in hundredths: distance 250 moves the target 2.5 units away from the pusher,
  // and time 50 gives 0.5.
  Vector3 end = pushed->GetPositon() + dir * (static_cast<float>(distance) / 100.0f);
  float t = static_cast<float>(time) / 100.0f;
  pushed->MoveTo(end, 0, t, false);
}

void OnSyncBuffsEvent(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint16_t count = b.ReadUShort();
  // Whole entries only: a count beyond the message would read past its end.
  const size_t room = static_cast<size_t>(std::max(0, b.UnReadCount())) / kSyncBuffEntry;
  // With 40 unread bytes there is room for 40 / 18 = 2 entries, so an announced count of 5 is
  // logged and cut to 2; the whole entries are still applied.
  if (count > room) {
    Debug::LogError(Format("SyncBuff: {0} entries announced, {1} in the message", count, room));
    count = static_cast<uint16_t>(room);
  }
  BattleModule* m = Battle(a);
  // The message is a full list, not a change: existing buffs are cleared first, then each entry is
  // added, so a buff absent from the list ends. A count of 0 simply clears them.
  if (m) m->clearBuff();
  for (uint16_t k = 0; k < count; ++k) {
    uint32_t buff = b.ReadUInt(), gid = b.ReadUInt();
    int64_t ms = b.ReadLong();
    uint16_t scale = b.ReadUShort();
    // The entry is read even without a battle module, and only its use is skipped.
    if (m) m->OnBuffEvent(buff, gid, BuffEvent::Add, ms, scale);
  }
}

void OnShanDian(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint16_t line = b.ReadUShort();
  uint32_t end = b.ReadUInt();
  if (!a) return;
  LineInfo info;
  info.lineConfigId = line;
  // The far end is passed on as an id, without looking up the actor here.
  info.destId = end;
  a->PlayLineLimitTimeEffect(info, 0.2f);
}

void OnSay(ByteBuffer& b) {
  uint32_t id = b.ReadUInt();
  uint16_t value = b.ReadUShort();
  uint32_t ta = b.ReadUInt(), tb = b.ReadUInt();
  uint8_t count = b.ReadByte();
  // The script receives the raw id, so this runs even if no such actor is known. The two times are
  // turned from milliseconds into seconds, 2500 becoming 2.5.
  Util::PCallMethod("", "Say",
                    Util::ScriptArgs{Box<uint32_t>(id), Box<uint16_t>(value),
                                             Box<float>(static_cast<float>(ta) / 1000.0f),
                                             Box<float>(static_cast<float>(tb) / 1000.0f),
                                             Box<uint8_t>(count)});
}

void OnPlayAction(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  std::string clip = b.ReadString();
  uint32_t speed = b.ReadUInt();
  uint8_t loop = b.ReadByte();
  uint32_t hold = b.ReadUInt(), offset = b.ReadUInt();
  uint8_t type = b.ReadByte();
  std::string path = b.ReadString(), bone = b.ReadString();
  // Tested only after all fields are read. Action types other than Spec are dropped silently,
  // before the path and bone checks can log anything.
  if (type != static_cast<uint8_t>(CustomActor::ActionType::Spec) || !a) return;
  // A refused path or bone drops the whole action, animation included, rather than playing it
  // without the resource.
  if (!SafeResourcePath(path)) {
    Debug::LogError(Format("ePlayAction: resource path \"{0}\" refused", path));
    return;
  }
  if (!SafeBoneName(bone)) {
    Debug::LogError(Format("ePlayAction: bone name \"{0}\" refused", bone));
    return;
  }
  a->PlayerActionByName(clip, speed, loop != 0, hold, offset, path, bone);
}

void OnPlayEffect(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int16_t effect = b.ReadShort();
  // The id is read as signed but meant as unsigned, so it goes through uint16_t first: bytes read
  // as -1 give 65535, where a direct cast to uint32_t would extend the sign to 4294967295.
  if (a) a->PlayEffect(static_cast<uint32_t>(static_cast<uint16_t>(effect)), false, Vector3(), nullptr, false);
}

void OnPlaySound(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int16_t sound = b.ReadShort();
  // Sound 0 means none. The flag is false here and true in OnSelfFightSound, which is the only
  // difference between the two handlers.
  if (sound != 0 && a) SoundManager::PlayServerSound(static_cast<uint32_t>(static_cast<uint16_t>(sound)), false, a->TF);
}

void OnNotify(ByteBuffer& b) {
  b.ReadUInt();
  uint32_t prompt = b.ReadUInt();
  Util::PCallMethod("", "PromptInfo", Util::ScriptArgs{Box<uint32_t>(prompt)});
}

void OnSyncTarget(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t target = b.ReadUInt();
  // Whom the player targets, as the server sees it; a follower takes it over.
  if (!a || a->GetActorType() != ActorType::ePlayer) return;
  if (auto* p = dynamic_cast<Player*>(a)) p->SetRemoteTargetId(target);
}

void OnSelfFightSound(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int16_t sound = b.ReadShort();
  if (sound != 0 && a) SoundManager::PlayServerSound(static_cast<uint32_t>(static_cast<uint16_t>(sound)), true, a->TF);
}

void OnSyncJump(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t sx = b.ReadUInt(), sz = b.ReadUInt(), ex = b.ReadUInt(), ez = b.ReadUInt();
  if (!a || a->GetActorType() != ActorType::ePlayer || IsLocal(a)) return;
  auto* p = dynamic_cast<Player*>(a);
  if (!p) return;
  // Only ground coordinates arrive, so both heights are looked up on the walk grid.
  const Vector3 start = Ground(Pixel(sx), Pixel(sz)), end = Ground(Pixel(ex), Pixel(ez));
  Debug::Log(Format("player {0} hops from ({1}, {2}) to ({3}, {4})", p->globalId(), start.x, start.z, end.x, end.z));
  p->SelfJump(start, end);
}

void OnSyncChangeCamp(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint8_t camp = b.ReadByte();
  if (a) a->SetCampId(static_cast<CampDefine>(camp));
}

void OnSyncBigJump(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  // This field and the next are stepped over; the leap is given by its end point and clip alone.
  b.ReadUInt();
  b.ReadUInt();
  uint32_t ex = b.ReadUInt(), ey = b.ReadUInt(), ez = b.ReadUInt(), clip = b.ReadUInt();
  if (!a || a->GetActorType() != ActorType::ePlayer || IsLocal(a)) return;
  auto* p = dynamic_cast<Player*>(a);
  if (!p) return;
  // The height travels ×1000; whole units arrive.
  const float x = Pixel(ex), y = static_cast<float>(ey / 1000u), z = Pixel(ez);
  Debug::Log(Format("player {0} leaps to ({1}, {2}, {3}) with clip {4}", p->globalId(), x, y, z, clip));
  p->BigJump(x, y, z, static_cast<int32_t>(clip));
}

void OnWorldEffect(ByteBuffer& b) {
  CustomActor* sponsor = Actor(b.ReadUInt());
  CustomActor* target = Actor(b.ReadUInt());
  WorldEffectParam p;
  p.nEffectId = b.ReadUInt();
  // These values are read as signed, unlike the positions that go through Pixel, so they can be
  // negative: -150 becomes -1.5.
  p.nPosx = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nPosy = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nTargetPos = b.ReadUInt();
  p.nScale = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nAlpha = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nDuration = static_cast<float>(b.ReadInt()) / 100.0f;
  // Both ends are required here, whereas OnTraceEffect goes ahead with a null target.
  if (sponsor && target)
    FightHandle::TakeWorldEffectByParam(sponsor, target, p.nEffectId, p.nPosx, p.nPosy, p.nTargetPos, p.nScale,
                                        p.nAlpha, p.nDuration);
}

void OnTraceEffect(ByteBuffer& b) {
  CustomActor* sponsor = Actor(b.ReadUInt());
  CustomActor* target = Actor(b.ReadUInt());
  TraceEffectParam p;
  // The wire order differs from the argument order below: nValue2 comes first in the message but
  // is passed after nValue1. Keep the reads as they stand.
  p.nValue2 = b.ReadUInt();
  p.nValue1 = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nValue3 = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nValue4 = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nScale = static_cast<float>(b.ReadInt()) / 100.0f;
  p.nAlpha = static_cast<float>(b.ReadInt()) / 100.0f;
  if (sponsor)
    FightHandle::TakeTraceEffectByParam(sponsor, target, p.nValue1, static_cast<int32_t>(p.nValue2), p.nValue3,
                                        p.nValue4, p.nScale, p.nAlpha);
}

void OnTargetEffect(ByteBuffer& b) {
  CustomActor* sponsor = Actor(b.ReadUInt());
  CustomActor* target = Actor(b.ReadUInt());
  uint32_t effect = b.ReadUInt();
  if (sponsor && target) target->PlayEffect(effect, false, Vector3(), nullptr, false);
}

void OnSyncChangeShow(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t show = b.ReadUInt(), showCd = b.ReadUInt(), waitCd = b.ReadUInt(), weapon = b.ReadUInt(),
           wings = b.ReadUInt();
  if (a)
    a->SetChangeModelId(static_cast<uint16_t>(show), static_cast<uint16_t>(weapon), static_cast<uint16_t>(wings),
                        showCd, waitCd, false);
}

void OnSyncChangeShowWaitCD(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  uint32_t wait = b.ReadUInt();
  // A wait of 0 is not passed on, so this message cannot clear a running wait.
  if (a && wait != 0) a->SetChangeShowWaitCD(wait);
}

void OnUseSpecialSkill(ByteBuffer& b) {
  uint32_t ms = b.ReadUInt();
  // Whole seconds only, by integer division: 2999 ms arrives as 2, and anything under a second as
  // 0.
  if (LocalPlayer* lp = AliveLocal()) lp->SetSpecialSkillCd(ms / 1000);
}

void OnFirePassiveSkill(ByteBuffer& b) {
  uint32_t id = b.ReadUInt();
  if (LocalPlayer* lp = AliveLocal()) lp->OnFirePassiveSkill(id);
}

void OnHuDunDiKang(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  // The three shield messages end in the same setter but place their unused fields differently:
  // this one skips a field before and one after the shield pair, OnSyncHuDun only before,
  // OnRecoverHuDun only after.
  b.ReadUInt();
  int64_t shield = b.ReadLong(), maxShield = b.ReadLong();
  b.ReadLong();
  if (Battle(a)) Battle(a)->SetCurrentHuDun(shield, maxShield);
}

void OnSyncHuDun(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  b.ReadUInt();
  int64_t shield = b.ReadLong(), maxShield = b.ReadLong();
  if (Battle(a)) Battle(a)->SetCurrentHuDun(shield, maxShield);
}

void OnRecoverHuDun(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int64_t shield = b.ReadLong(), maxShield = b.ReadLong();
  b.ReadLong();
  if (Battle(a)) Battle(a)->SetCurrentHuDun(shield, maxShield);
}

using Handler = void (*)(ByteBuffer&);
// The position in the table is the command number, so entries cannot be reordered. Slot 0 is null
// to let numbering start at 1, which makes 42 slots for 41 commands. A new command goes at the
// end, together with the array size and the upper bound in OnBattleCmd.
constexpr Handler kHandlers[42] = {
    nullptr,
    OnSyncLaunchPosture,
    OnSyncAddBattleState,
    OnSyncRemoveBattleState,
    OnSyncStruck,
    OnSkillError,
    OnSyncHP,
    OnSyncSkillEffect,
    OnSyncDie,
    OnSyncBuffEvent,
    OnReviviscent,
    OnSkillMove,
    OnSyncLaunchPostureTarget,
    OnForbidSkill,
    OnRemoteSkill,
    OnRecoverHP,
    OnBreakSkill,
    OnChangeCD,
    OnXiShou,
    OnBreakOut,
    OnSyncBuffsEvent,
    OnShanDian,
    OnSay,
    OnPlayAction,
    OnPlayEffect,
    OnPlaySound,
    OnNotify,
    OnSyncTarget,
    OnSelfFightSound,
    OnSyncJump,
    OnSyncChangeCamp,
    OnSyncBigJump,
    OnWorldEffect,
    OnTraceEffect,
    OnTargetEffect,
    OnSyncChangeShow,
    OnSyncChangeShowWaitCD,
    OnUseSpecialSkill,
    OnFirePassiveSkill,
    OnHuDunDiKang,
    OnSyncHuDun,
    OnRecoverHuDun,
};
}  // namespace

void BattleModule::OnBattleCmd(ByteBuffer& buffer) {
  uint8_t cmd = buffer.ReadByte();
  // Keeps the index inside the table and away from the null slot 0.
  if (cmd == 0 || cmd > 41) {
    // insert tells whether the number was new to the set, so each unknown command is logged once
    // and a repeated one does not flood the log.
    if (loggedCommands.insert(cmd).second) Debug::LogWarning(Format("BattleModule: battle command {0} ignored", cmd));
    return;
  }
  // The command byte is already consumed, so the handler starts reading at its first field.
  kHandlers[cmd](buffer);
}

// ----------------------------------------------------------------- senders

ByteBuffer& BattleModule::_battlePacket() {
  // One body buffer is shared by all battle modules. A sender must reset, fill and send it before
  // another packet is begun.
  static ByteBuffer b;
  return b;
}

ByteBuffer& BattleModule::_sendByteBuffer() {
  // Separate from the body buffer because SendBattlePacket copies the body into this one behind
  // the header; a single buffer would overwrite itself.
  static ByteBuffer b;
  return b;
}

// Scales a coordinate to an unsigned wire number and drops the fraction: 12.349 at scale 100 gives
// 1234. Out-of-range values are clamped rather than wrapped.
uint32_t BattleModule::WireUnit(float value, float scale) {
  // Worked in double because the upper limit 4294967295 has no exact float value.
  const double v = static_cast<double>(value) * scale;
  if (!(v > 0)) return 0;  // negatives and NaN
  // Converting a double beyond the range of uint32_t is undefined in C++, so the limit is tested
  // before the cast.
  if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

// Turns a direction component into whole hundredths from -100 to 100, which fits a signed byte:
// 0.707 gives 70. The cast cuts toward zero, so anything smaller than 0.01 in size becomes 0.
int8_t BattleModule::WireDir(float value) {
  const double v = static_cast<double>(value) * 100.0;
  if (std::isnan(v)) return 0;
  if (v >= 100) return 100;
  if (v <= -100) return -100;
  return static_cast<int8_t>(v);
}

// Wraps the body built by the caller: protocol byte, command byte, 16-bit body length, then the
// body. A normal attack has a body of 1 + 1 + 1 + 4 + 4 = 11 bytes and so goes out as 15.
void BattleModule::SendBattlePacket(C2SBattleCMD cmd) {
  ByteBuffer& body = _battlePacket();
  ByteBuffer& out = _sendByteBuffer();
  out.Reset();
  out.WriteByte(static_cast<uint8_t>(Clt2LogicProtocol::eBattleCmd));
  out.WriteByte(static_cast<uint8_t>(cmd));
  out.WriteShort(static_cast<int16_t>(body.WritePosition()));
  // A command without a body is just the four header bytes.
  if (body.WritePosition() > 0) out.WriteBytes(body.Data(), body.Capacity(), 0, body.WritePosition());
  // When sendRaw is set it receives the finished packet in place of the connection. The packet is
  // the shared buffer, valid only until the next send.
  if (sendRaw)
    sendRaw(out);
  else
    GameConnection::Instance().SendMessage(out, Clt2GateProtocol::eRawPacket);
}

void BattleModule::SendNormalAttack(float dirX, float dirY, uint8_t postureIndex, uint32_t targetId) {
  const int8_t x = WireDir(dirX), y = WireDir(dirY);
  // Tests the converted values, so a direction of (0.004, 0.009) counts as zero as well. It is
  // only logged; the packet is still sent.
  if (x == 0 && y == 0) Debug::LogError("SendNormalAttack dir is Zero!");
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteSByte(x);
  b.WriteSByte(y);
  b.WriteByte(postureIndex);
  b.WriteUInt(targetId);
  b.WriteUInt(LogicManager::sceneMemId);
  SendBattlePacket(C2SBattleCMD::eNormalAttack);
}

void BattleModule::SendSkillAttack(float dirX, float dirY, int16_t skillId, uint8_t postureIndex, uint32_t targetId) {
  const int8_t x = WireDir(dirX), y = WireDir(dirY);
  if (x == 0 && y == 0) Debug::LogError("SendSkillAttack dir is Zero!");
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteSByte(x);
  b.WriteSByte(y);
  // Same layout as a normal attack, with the skill id placed between the direction and the posture
  // index, making the body 13 bytes.
  b.WriteShort(skillId);
  b.WriteByte(postureIndex);
  b.WriteUInt(targetId);
  b.WriteUInt(LogicManager::sceneMemId);
  SendBattlePacket(C2SBattleCMD::eSkillAttack);
}

void BattleModule::SendSceneTrigger(int32_t triggerId) {
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteInt(triggerId);
  SendBattlePacket(C2SBattleCMD::eTrigger);
}

void BattleModule::SendJump(Vector3 start, Vector3 end) {
  ByteBuffer& b = _battlePacket();
  b.Reset();
  // Heights are left out; the receiving side in OnSyncJump takes them from the walk grid. Negative
  // coordinates are sent as 0 by WireUnit.
  b.WriteUInt(WireUnit(start.x, 100));
  b.WriteUInt(WireUnit(start.z, 100));
  b.WriteUInt(WireUnit(end.x, 100));
  b.WriteUInt(WireUnit(end.z, 100));
  SendBattlePacket(C2SBattleCMD::eJump);
}

void BattleModule::SendBigJump(Vector3 start, Vector3 end, bool lastPos, uint32_t nBigJumpUpIndex) {
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteUInt(WireUnit(start.x, 100));
  b.WriteUInt(WireUnit(start.z, 100));
  b.WriteUInt(WireUnit(end.x, 100));
  // The height has its own scale of 1000, matching the division in OnSyncBigJump, while x and z
  // use 100. The start height is not sent.
  b.WriteUInt(WireUnit(end.y, 1000));
  b.WriteUInt(WireUnit(end.z, 100));
  b.WriteByte(lastPos ? 1 : 0);
  b.WriteUInt(nBigJumpUpIndex);
  SendBattlePacket(C2SBattleCMD::eBigJump);
}

void BattleModule::SendChangeShow(uint32_t nChangeShowId) {
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteUInt(nChangeShowId);
  SendBattlePacket(C2SBattleCMD::eChangeShow);
}

void BattleModule::SendSpecialSkillAttack(int16_t skillId) {
  ByteBuffer& b = _battlePacket();
  b.Reset();
  b.WriteShort(skillId);
  b.WriteUInt(LogicManager::sceneMemId);
  SendBattlePacket(C2SBattleCMD::eSpecialSkill);
}

// ----------------------------------------------------------------- attributes

void AttrModule::OnAttrCmd(ByteBuffer& buffer) {
  switch (buffer.ReadByte()) {
    case 1: OnSyncAbility(buffer); break;
    // Inside a member function the name resolves to AttrModule's own OnSyncHuDun, not to the
    // battle handler of the same name above, which reads a different layout.
    case 2: OnSyncHuDun(buffer); break;
    default: break;  // 3 and any other value: nothing
  }
}

void AttrModule::OnSyncAbility(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  if (!a) return;
  const int64_t hp = b.ReadLong();
  BattleModule* m = Battle(a);
  auto* me = dynamic_cast<LocalPlayer*>(a);
  if (!me) {
    // For other actors only the current health is taken and the known maximum is kept; the
    // remaining attributes are not read.
    if (m) m->SetCurrentHp(hp, m->MaxHP());
    return;
  }
  // The values are stored in the module found on the addressed actor, not through this.
  auto* attr = static_cast<AttrModule*>(a->GetModule(ModuleId::eAttr));
  std::vector<int64_t> values;
  // Each attribute takes 8 bytes, so the unread bytes divided by 8 give the number of values that
  // follow.
  values.reserve(static_cast<size_t>(std::max(0, b.UnReadCount())) / 8);
  while (b.UnReadCount() > 0) values.push_back(b.ReadLong());
  // Position 9 holds the maximum health and 87 the shield. A shorter list yields 0 instead of
  // reading past its end. Both are picked out before the list is moved away below.
  int64_t maxHp = values.size() > 9 ? values[9] : 0;
  int64_t shield = values.size() > 87 ? values[87] : 0;
  if (attr) {
    attr->currentHp = hp;
    attr->attr = std::move(values);
  }
  if (m) {
    m->SetCurrentHp(hp, maxHp);
    // The shield attribute fills both current and maximum only while no maximum is known. Later
    // syncs leave it alone, so they do not refill a shield that has been worn down.
    if (m->MaxHuDun() == 0) m->SetCurrentHuDun(shield, shield);
  }
  // Called last, so the script finds the new attributes, health and shield in place.
  Util::PCallMethod("", "OnPlayerSyncAbility", std::nullopt);
}

void AttrModule::OnSyncHuDun(ByteBuffer& b) {
  CustomActor* a = Actor(b.ReadUInt());
  int64_t shield = b.ReadLong();
  // Only the current shield arrives; the maximum already known is passed back unchanged.
  if (BattleModule* m = Battle(a)) m->SetCurrentHuDun(shield, m->MaxHuDun());
}

}  // namespace OvyraExtend
