/*
 * Battle tests run the real battle code against actors that write down what they are asked to do.
 * Fighter turns the overridden calls into short strings, which a test compares as one ordered
 * list. BattleFixture points DataManager at a temporary folder and its own effect table, and
 * catches outgoing packets in sent through the BattleModule::sendRaw hook. Skills and buffs are
 * put straight into the skill provider, so they must be added before the attack or event that
 * looks them up. Incoming traffic is imitated by Cmd, which builds the bytes and passes them to
 * BattleModule::OnBattleCmd.
 */
#pragma once
// A registry of recording actors, skill records built in code, an effect manager with an
// effect table, and a battle command builder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "framework/DataManager.h"
#include "control/LocalPlayer.h"
#include "fx/EffectDataProvider.h"
#include "fx/EffectManager.h"
#include "skills/SkillProviders.h"
#include "tests/actors/actor_fixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/VersionList.h"

namespace battle_fixture {

using namespace actor_fixture;
using Game::Skill::SkillTimeListRunner;

inline std::string F(double v) {
  char b[32];
  // Rounding to three decimals hides float noise in the recorded strings. Adding 0.0 turns a
  // negative zero into a plain one: -0.0001 rounds to -0 and prints as 0.
  std::snprintf(b, sizeof b, "%g", std::round(v * 1000) / 1000 + 0.0);
  return b;
}

// Records what the battle code asks of an actor.
template <class Kind>
class Fighter : public Kind {
 public:
  // No action is played; the asked time is returned as if the action lasted exactly that long.
  float LaunchPostureAction(int32_t actionId, float time, bool loop) override {
    calls.push_back("action " + std::to_string(actionId) + " " + F(time) + (loop ? " loop" : ""));
    return time;
  }
  // Only the request is recorded and the Kind's own Die does not run, so a test sees what the
  // battle module does by itself.
  void Die(uint32_t sponsor, bool immediately) override {
    calls.push_back("die " + std::to_string(sponsor) + (immediately ? " now" : ""));
  }
  void OnReviviscent() override { calls.push_back("revive"); }
  void Struck(CustomActor* sponsor, int64_t damage, bool crit, bool stagger, DamageSource ds) override {
    // A missing sponsor is written as 0.
    calls.push_back("struck " + std::to_string(sponsor ? sponsor->globalId() : 0) + " " + std::to_string(damage) +
                    (crit ? " crit" : "") + (stagger ? " stagger" : "") + " " + std::to_string(static_cast<int>(ds)));
  }
  void StopMove(bool local) override {
    // The record is made before the call goes on to Kind, so whatever that call triggers is listed
    // after it.
    calls.push_back(local ? "stop 1" : "stop 0");
    Kind::StopMove(local);
  }
  void CancelLocalStatus() override { calls.push_back("cancel"); }
  void SetDirection(Vector3 d, bool immediately) override {
    calls.push_back("dir " + F(d.x) + " " + F(d.z) + (immediately ? " 1" : " 0"));
  }
  using Kind::SetDirection;
  bool SetAction(CustomActor::ActionType, std::string name, float time, float, bool loop, bool,
                 float begin) override {
    calls.push_back("set " + name + " " + F(time) + (loop ? " loop" : "") + " " + F(begin));
    // The caller is told that the action was accepted. The unnamed arguments are left out of the
    // record.
    return true;
  }
  using Kind::SetAction;
  bool SetDynamicAction(CustomActor::ActionType, const std::string& name, float time, float, bool loop, bool,
                        float begin) override {
    calls.push_back("set " + name + " " + F(time) + (loop ? " loop" : "") + " " + F(begin));
    return true;
  }
  void SetChangeModelId(uint16_t show, uint16_t weapon, uint16_t wings, uint32_t cd, uint32_t wait, bool) override {
    calls.push_back("show " + std::to_string(show) + " " + std::to_string(weapon) + " " + std::to_string(wings) + " " +
                    std::to_string(cd) + " " + std::to_string(wait));
  }
  void SetChangeShowWaitCD(uint32_t wait) override {
    calls.push_back("wait " + std::to_string(wait));
    Kind::SetChangeShowWaitCD(wait);
  }
  std::vector<std::string> calls;
};

class BattleFixture : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    // The settings are saved before they are overwritten, for TearDown to restore.
    savedLocal = DataManager::localCSV;
    savedPath = DataManager::csvPath;
    DataManager::localCSV = true;
    DataManager::csvPath = dir.string();
    DataManager::Reset();
    DataManager::monsterDataProvider = &plainMonsters;  // the reset dropped the fixture's rows
    // Fetched after the reset, so that the rows a test adds go into the provider DataManager holds
    // from then on.
    skills = DataManager::skillDataProvider;
    // Both effect tables must be on disk before effects->Load below. Ids 50 and 51 are the ones a
    // buff can name; the skill effect table has a header only.
    dir.Write("data/configs/effect/effect.csv", "Id:UInteger16,AssetBundleName,AssetName\n50,fx/a.prefab,a\n51,fx/b.prefab,b\n");
    dir.Write(std::string("data/") + EffectDataProvider::kSkillEffectTable,
              "ActorId:UInteger16,Id:UInteger16,AssetBundleName,AssetName\n");
    effects = std::make_unique<EffectDataProvider>();
    effects->Load();
    savedEffects = DataManager::effectDataProvider;
    DataManager::effectDataProvider = effects.get();
    fxHost = GameObject::Create("EffectManager");
    fx = fxHost->AddComponent<EffectManager>();
    // The bytes are copied up to the write position, so each entry of sent is one whole packet
    // that outlives the buffer.
    BattleModule::sendRaw = [this](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
    // The client's version list knows the bundles these tests name, and no other.
    ASSERT_TRUE(OvyraTest::LoadVersionList({"Props/fx/a.prefab", "Props/Anim/skill.prefab", "Props/x"}));
    Frame();
  }
  void TearDown() override {
    // The hook captures this and must not outlast the fixture.
    BattleModule::sendRaw = nullptr;
    ActorMgr::localPlayer = nullptr;
    ActorMgr::localPlayerId = 0;
    // The fixture owns its effect provider, so the global pointer is put back before that provider
    // is destroyed.
    DataManager::effectDataProvider = savedEffects;
    DataManager::Reset();
    DataManager::localCSV = savedLocal;
    DataManager::csvPath = savedPath;
    ActorFixture::TearDown();
  }

  template <class Kind = Monster>
  Fighter<Kind>* Add(uint32_t id, ActorType type = ActorType::eMonster, Vector3 at = Vector3()) {
    auto a = MakeRef<Fighter<Kind>>();
    a->Init(type, id, 1, 0);
    a->m_EffectMgr = fx.Get();
    ActorMgr::AddActor(a.Get());
    a->TF->SetPosition(at);
    return a.Get();
  }
  // Unlike Add, this does not call ActorMgr::AddActor; the reference in ActorMgr::localPlayer
  // holds the actor, and a second call replaces it. The id is set first, so code run by Init
  // already finds it.
  Fighter<LocalPlayer>* AddLocal(uint32_t id, Vector3 at = Vector3()) {
    ActorMgr::localPlayerId = id;
    auto a = MakeRef<Fighter<LocalPlayer>>();
    a->Init(ActorType::ePlayer, id, 1, 0);
    a->m_EffectMgr = fx.Get();
    ActorMgr::localPlayer = Ref<LocalPlayer>(a.Get());
    a->TF->SetPosition(at);
    return a.Get();
  }

  // A skill whose postures have the given levels (Time s, Flag); each posture gets one
  // plain time point at 0 unless bare.
  SkillPosture* AddPosture(uint16_t skillId, uint16_t postureId, uint8_t pos,
                           std::vector<std::pair<uint8_t, SkillPostureLevel>> levels, bool bare = false) {
    Skill* s = skills->skillDatas.Get(skillId);
    if (!s) {
      Skill fresh;
      fresh.Id = skillId;
      // The new record is moved into the table, so s is fetched again to point at the stored one.
      skills->skillDatas.Set(skillId, std::move(fresh));
      s = skills->skillDatas.Get(skillId);
    }
    auto p = std::make_shared<SkillPosture>();
    p->PostureId = postureId;
    p->SkillId = skillId;
    p->Pos = pos;
    for (auto& [lv, l] : levels) {
      l.PostureId = postureId;
      l.Level = lv;
      // This is a raw back pointer; the posture stays alive through the shared pointers stored in
      // the two tables below.
      l.Posture = p.get();
      p->Levels.Set(lv, l);
    }
    if (!bare) {
      auto tp = std::make_unique<SkillTimePoint>();
      tp->PostureId = postureId;
      p->TimePoints.push_back(std::move(tp));
    }
    // The posture is filed twice, here by its id alone and in the skill by position. Two skills
    // therefore need different posture ids, even for the same position.
    skills->postureDatas.Set(postureId, p);
    s->Postures.Set(pos, p);
    return p.get();
  }
  // Level rows 0 and 1 of a skill added by AddPosture, with the cool-down.
  void SetSkillLevels(uint32_t skillId, uint32_t cdMs) {
    Skill* s = skills->skillDatas.Get(skillId);
    for (uint8_t lv : {0, 1}) {
      SkillLevel row;
      row.SkillId = static_cast<uint16_t>(skillId);
      row.Level = lv;
      row.CD = cdMs;
      s->Levels.Set(lv, row);
    }
  }
  // Frames of 0.1 s for that long.
  void Wait(float seconds) {
    // Rounding keeps float error from costing a frame. A half goes up: 0.25 s is 2.5 frames and
    // runs 3.
    for (int i = 0; i < std::lround(seconds * 10); ++i) Frame();
  }
  float Now() const { return OvyraEngine::Time::time(); }
  // The posture id, level number and back pointer are left unset here, since AddPosture fills them
  // in.
  static SkillPostureLevel Level(float time, uint8_t flag = 0, uint16_t action = 1, float omTime = 0) {
    SkillPostureLevel l;
    l.Time = time;
    l.Flag = flag;
    l.ActionId = action;
    l.OMTime = omTime;
    return l;
  }
  void AddBuff(uint32_t id, uint32_t effect, bool show = true, bool top = false, std::string func = {}) {
    BuffData d;
    d.Id = id;
    d.Effect = effect;
    d.Show = show;
    d.IsOnTop = top;
    d.EffectFunc = std::move(func);
    skills->buffDatas.Set(id, std::move(d));
  }

  // The errors logged, less the effect loads this headless world cannot do.
  std::vector<std::string> BattleErrors() const {
    std::vector<std::string> out;
    for (const auto& e : errors)
      // The fixture has no camp table: a bar colour asked for after a camp change logs its pair.
      if (e.rfind("EffectManager:", 0) != 0 && e.rfind("Load EffectError", 0) != 0 && e.rfind("GetCampInfo:", 0) != 0)
        out.push_back(e);
    return out;
  }

  SkillDataProvider* skills = nullptr;
  OvyraTest::TempDir dir{"battle"};
  bool savedLocal = false;
  // Empty when no path was set before the test, and restored as such.
  std::optional<std::string> savedPath;
  std::unique_ptr<EffectDataProvider> effects;
  EffectDataProvider* savedEffects = nullptr;
  Ref<GameObject> fxHost;
  Ref<EffectManager> fx;
  std::vector<std::vector<uint8_t>> sent;
};

// Little-endian battle command: the command byte, then the body.
struct Cmd {
  ByteBuffer b;
  explicit Cmd(uint8_t cmd) { b.WriteByte(cmd); }
  // The comma expression writes and then returns the command, so calls can be chained up to Run.
  Cmd& u8(uint8_t v) { return b.WriteByte(v), *this; }
  Cmd& i8(int8_t v) { return b.WriteSByte(v), *this; }
  Cmd& u16(uint16_t v) { return b.WriteUShort(v), *this; }
  Cmd& i16(int16_t v) { return b.WriteShort(v), *this; }
  Cmd& u32(uint32_t v) { return b.WriteUInt(v), *this; }
  Cmd& i32(int32_t v) { return b.WriteInt(v), *this; }
  // The cast keeps the bit pattern, so -1 goes out as eight 0xFF bytes.
  Cmd& i64(int64_t v) { return b.WriteULong(static_cast<uint64_t>(v)), *this; }
  Cmd& str(const std::string& s) {
    // The length prefix counts bytes in 16 bits, so a string must stay below 65536 bytes. "ab" is
    // written as 2, 0, 97, 98.
    u16(static_cast<uint16_t>(s.size()));
    for (char c : s) u8(static_cast<uint8_t>(c));
    return *this;
  }
  void Run() {
    // Reading starts again at the command byte, so the same command can be run more than once.
    b.SetReadPosition(0);
    BattleModule::OnBattleCmd(b);
  }
};

}  // namespace battle_fixture
