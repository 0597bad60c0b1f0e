/*
 * Battle traffic is looped back in memory: what the player sends lands in `sent`, and Command
 * feeds server answers straight into BattleModule. Arrive and Frames stand in for a finished model
 * load and for passing time, so a test drives each step of a change itself.
 */
#pragma once
// A local player with a change-show target (monster 501 of model 77), the global rows of the
// shape's time and wait, and its battle packets collected; the change-model skill counted.
#include <gtest/gtest.h>

#include <vector>

#include "skills/BattleModule.h"
#include "control/LocalPlayer.h"
#include "engine/Time.h"
#include "net/ByteBuffer.h"
#include "tests/actors/player_scripts.h"
#include "tests/ui/float_tips.h"

namespace local_change_fixture {

using namespace actor_fixture;

constexpr uint32_t kLocal = 10;
using Packet = std::vector<uint8_t>;

// Counts the change-model casts instead of reaching the skill bar.
class Casting : public LocalPlayer {
 public:
  bool StartChangeModelSkill() override {
    ++casts;
    return true;
  }
  int casts = 0;
};

class LocalChange : public PlayerScripts {
 protected:
  void SetUp() override {
    PlayerScripts::SetUp();
    // The wait is added after the shape's time: a change at time t ends at t + 5 and allows the
    // next at t + 8.
    Global("nChangeShowCD", 5);
    Global("nChangeShowWaitCD", 3);
    // Two shapes, so a test can change into one other than the player's own target.
    for (auto [id, modelId] : {std::pair{501, 77}, {502, 78}}) {
      MonsterInfo m;
      m.Id = static_cast<uint16_t>(id);
      m.ModelId = static_cast<uint16_t>(modelId);
      m.Height = 4;
      plainMonsters.AddMonsterInfo(m);
    }
    // Copies the bytes written so far, since the packet must outlive the sender's buffer.
    BattleModule::sendRaw = [this](ByteBuffer& b) { sent.emplace_back(b.Data(), b.Data() + b.WritePosition()); };
    Run(R"lua(
      function OnReleaseMountMessage() calls[#calls + 1] = "OnReleaseMountMessage()" end
      CBattleModule = CBattleModule or {}
      function CBattleModule.SetUserBattleMode(m) calls[#calls + 1] = "SetUserBattleMode(" .. tostring(m) .. ")" end
      function CBattleModule.RefreshBattleModeFromCS() end)lua");
    ActorMgr::localPlayerId = kLocal;
    Ref<Casting> c = MakeRef<Casting>();
    c->gameObject = GameObject::Create("CustomActor");
    c->TF = c->gameObject->transform();
    ASSERT_TRUE(c->Init(ActorType::ePlayer, kLocal, 3, 0));
    ActorMgr::AddActor(c.Get());
    // This reference keeps the player alive once `c` goes out of scope; `me` is only a raw
    // pointer.
    ActorMgr::localPlayer = Ref<LocalPlayer>(c.Get());
    c->SetBodyAndWeapon(1, 1, 0, 0, 0, true);
    FinishLooks();
    me = c.Get();
    // SelfChangeShow refuses while this is false.
    me->bOpenChangeShow = true;
    me->SetChangeMonData(501, 0, 0);
    Frame();
  }
  void TearDown() override {
    // The handler captures this fixture, so it must not outlive the test.
    BattleModule::sendRaw = nullptr;
    float_tips::Clear();
    PlayerScripts::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Arrive(int modelId) {
    Finish(MonsterAb(modelId), kBody);
    mgr->UpdateReadyModel();
  }
  // A server battle command: its byte, then 32-bit values.
  void Command(uint8_t cmd, std::initializer_list<uint32_t> values) {
    ByteBuffer b;
    b.WriteByte(cmd);
    for (uint32_t v : values) b.WriteUInt(v);
    // Reading starts at the command byte; Command(36, {10, 20}) makes 9 bytes.
    b.SetReadPosition(0);
    BattleModule::OnBattleCmd(b);
  }
  // Empties `sent`, so each call returns only the packets since the last one.
  std::vector<Packet> Take() { return std::exchange(sent, {}); }

  Casting* me = nullptr;
  std::vector<Packet> sent;
};

}  // namespace local_change_fixture
