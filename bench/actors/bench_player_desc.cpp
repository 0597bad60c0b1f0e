// A frame of player description messages: 200 single-field and state messages spread over
// 300 players, dispatched to the player actors, beside decoding the same bodies with plain
// ByteBuffer reads. The mix holds the types that call no script; the two script-calling
// types (evil colour, celebrity colours and title) and the look rebuilds run on their own.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "actors/ActorKinds.h"
#include "actors/ActorMgr.h"
#include "actors/LogicMessages.h"
#include "framework/Util.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/core/Log.h"
#include "net/ByteArray.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "net/MessageDispatcher.h"
#include "script_bridge/KorvalithState.h"

using namespace OvyraEngine;
using namespace OvyraExtend;
using OvyraExtend::Game::Network::ByteBuffer;
using OvyraExtend::Game::Network::MessageDispatcher;

namespace {

constexpr uint32_t kPlayers = 300;
constexpr int kPerFrame = 200;
using DT = Player::DescType;

// Holds what the handlers need while messages are applied: the installed message handlers, the
// players and a script state. It must outlive the timed loop, and its destructor undoes the global
// settings for the next benchmark.
struct PlayerWorld {
  Ref<LogicManager> lm;
  Ref<Korvalith::KorvalithState> lua;
  PlayerWorld() {
    Debug::SetEcho(false);
    Engine::Reset();
    ActorMgr::ResetAll();
    ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                         std::function<void(const ResourceManager::Objects&)>) {};
    ActorMgr::LeftViewPlayer = static_cast<int32_t>(kPlayers);
    LogicMessages::Install();
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    lm->Initialize();
    // Ids run from 1 to 300, the same range from which Frame picks its actors.
    for (uint32_t id = 1; id <= kPlayers; ++id) ActorMgr::CreateActor(ActorType::ePlayer, 0, id, 1, 0, 0, 0);
    lua = MakeRef<Korvalith::KorvalithState>();
    // The hook captures this, so the object must stay where it was built, and the destructor
    // clears the hook before it disposes the script state.
    Util::scriptState = [this] { return lua.Get(); };
    lua->doString(R"(
      function GetEvilColor(v) if v >= 100 then return "FF0000" end return "FFFFFF" end
      function GetCelebrityColors(r) return "FFD700", "FF8C00" end
      function GetCeleBrityTitle(r) return "Celebrity " .. r end)");
  }
  ~PlayerWorld() {
    Util::scriptState = nullptr;
    lua->Dispose();
    lm->Uninitialize();
    ActorMgr::ResetAll();
    Engine::Reset();
  }
};

struct Body {
  std::vector<uint8_t> bytes;
};

// The layout is id 20, actor, value and type, 1 + 4 + 4 + 1 = 10 bytes, and Decode reads it in the
// same order.
Body Typed(uint32_t actor, uint32_t value, DT type) {
  ByteBuffer b;
  b.WriteByte(20);
  b.WriteUInt(actor);
  b.WriteUInt(value);
  b.WriteByte(static_cast<uint8_t>(type));
  const uint8_t* d = b.Bytes()->Data();
  // Copies only the bytes written, since the buffer behind them may be larger.
  return {std::vector<uint8_t>(d, d + b.WritePosition())};
}

Body Raw(std::initializer_list<uint8_t> head, uint32_t actor, std::initializer_list<uint8_t> tail) {
  std::vector<uint8_t> v(head);
  // Writes the actor id low byte first: 300 becomes 2C 01 00 00 in hex.
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(actor >> (8 * i)));
  v.insert(v.end(), tail);
  return {v};
}

// 200 bodies over the 300 players; kinds cycle through the given types.
std::vector<Body> Frame(const std::vector<DT>& types, bool withRaw) {
  std::vector<Body> out;
  for (int i = 0; i < kPerFrame; ++i) {
    // 37 shares no factor with 300, so the 200 messages of a frame go to 200 different players: 1,
    // 38, 75 and so on.
    const uint32_t actor = 1 + static_cast<uint32_t>(i * 37) % kPlayers;
    const uint32_t value = static_cast<uint32_t>(i % 7 + 1);
    // With raw bodies on, 20 of the 200 messages are sit or stand, taking turns, 20 have id 55,
    // and the other 160 are typed.
    if (withRaw && i % 10 == 0)
      out.push_back(Raw({44}, actor, {static_cast<uint8_t>(i % 20 == 0 ? 1 : 0), 0, 0, 0, 0}));  // sit, stand
    else if (withRaw && i % 10 == 5)
      out.push_back(Raw({55}, actor, {static_cast<uint8_t>(i)}));
    else
      out.push_back(Typed(actor, value, types[static_cast<size_t>(i) % types.size()]));
  }
  return out;
}

const std::vector<DT> kNoScript = {DT::eTeam,  DT::eTouxian,       DT::eTitle,        DT::eCamp,
                                   DT::eMount, DT::eShowHeadImg,   DT::eMagicJobState, DT::ePlayerState,
                                   DT::eLockTarget, DT::dressFootPrint};
const std::vector<DT> kScript = {DT::eEvil, DT::eCelebrity};
const std::vector<DT> kLooks = {DT::eBody, DT::eWeapon, DT::eWings};

void Apply(benchmark::State& state, const std::vector<Body>& frame) {
  // Without the players the messages would have no actors to change, and the timing would look far
  // too good.
  if (ActorMgr::Count() < static_cast<int>(kPlayers)) {
    state.SkipWithError("the players were not made");
    return;
  }
  for (auto _ : state) {
    for (const Body& m : frame) {
      // Reading moves the buffer's position, so each message gets a fresh one. Decode builds its
      // buffers in the same way, which leaves dispatch and handling as the difference between the
      // two.
      ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(m.bytes.data(), m.bytes.size())), true);
      MessageDispatcher::CltLogicDispatcher().Dispatch(b);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPerFrame);
}

// The baseline: the same bodies read field by field, nothing applied.
void Decode(benchmark::State& state, const std::vector<Body>& frame) {
  for (auto _ : state) {
    uint64_t sum = 0;
    for (const Body& m : frame) {
      ByteBuffer b(Game::Network::ByteArray::From(std::span<const uint8_t>(m.bytes.data(), m.bytes.size())), true);
      const uint8_t id = b.ReadByte();
      sum += id + b.ReadUInt();
      // Ids 20 and 44 both carry four bytes and then one after the actor, while id 55 carries a
      // single signed byte.
      if (id == 20) sum += b.ReadUInt() + b.ReadByte();
      else if (id == 44) sum += b.ReadUInt() + b.ReadByte();
      else sum += static_cast<uint8_t>(b.ReadSByte());
    }
    // Keeps the compiler from dropping reads whose sum is otherwise unused.
    benchmark::DoNotOptimize(sum);
  }
  // Counts messages, not frames, so the rates of both sides can be compared directly.
  state.SetItemsProcessed(state.iterations() * kPerFrame);
}

void BM_DecodeMixedFrame(benchmark::State& state) { Decode(state, Frame(kNoScript, true)); }
void BM_ApplyMixedFrame(benchmark::State& state) {
  // Built before Apply starts its loop, so setting up the 300 players is not timed.
  PlayerWorld world;
  Apply(state, Frame(kNoScript, true));
}
void BM_DecodeScriptFrame(benchmark::State& state) { Decode(state, Frame(kScript, false)); }
void BM_ApplyScriptFrame(benchmark::State& state) {
  PlayerWorld world;
  Apply(state, Frame(kScript, false));
}
// Look messages have the same 10-byte layout as the script ones, so BM_DecodeScriptFrame can serve
// as the decoding baseline here too.
void BM_ApplyLookFrame(benchmark::State& state) {
  PlayerWorld world;
  Apply(state, Frame(kLooks, false));
}

BENCHMARK(BM_DecodeMixedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyMixedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeScriptFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyScriptFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyLookFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
