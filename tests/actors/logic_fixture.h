#pragma once
// A small world for the raw client-logic messages: the logic manager with its handlers
// registered, a message builder, and actor kinds that record the movement calls they get.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actors/LogicMessages.h"
#include "engine/core/TextFormat.h"
#include "net/MessageDispatcher.h"
#include "tests/actors/actor_fixture.h"

namespace logic_fixture {

using namespace actor_fixture;
using OvyraExtend::Game::Network::MessageDispatcher;

// Little-endian body builder; the first byte is the id.
struct Msg {
  ByteBuffer b;
  explicit Msg(uint8_t id) { b.WriteByte(id); }
  Msg& u8(uint8_t v) { return b.WriteByte(v), *this; }
  Msg& i8(int8_t v) { return b.WriteSByte(v), *this; }
  Msg& u16(uint16_t v) { return b.WriteUShort(v), *this; }
  Msg& i16(int16_t v) { return b.WriteShort(v), *this; }
  Msg& u32(uint32_t v) { return b.WriteUInt(v), *this; }
  Msg& i32(int32_t v) { return b.WriteInt(v), *this; }
  Msg& u64(uint64_t v) { return b.WriteULong(v), *this; }
  Msg& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u32(u);
  }
  // A 33-byte name field; len overrides the length byte.
  Msg& name(const std::string& s, int len = -1) {
    u8(static_cast<uint8_t>(len < 0 ? s.size() : len));
    for (size_t i = 0; i < 32; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    return *this;
  }
  Msg& text(const std::string& s) {
    u8(static_cast<uint8_t>(s.size()));
    for (char c : s) u8(static_cast<uint8_t>(c));
    return *this;
  }
};

// A number as the recordings show it: rounded to 3 decimals, shortest form.
inline std::string N(double v) {
  char buf[32];
  double r = std::round(v * 1000) / 1000;
  std::snprintf(buf, sizeof buf, "%g", r == 0 ? 0.0 : r);
  return buf;
}

// Records the calls the movement messages make.
template <class Kind>
class Rec : public Kind {
 public:
  void StartRemoteMove(Vector3 t, float acc, bool initiative) override {
    calls.push_back("move " + N(t.x) + " " + N(t.z) + " " + N(acc) + (initiative ? " 1" : " 0"));
  }
  void StopMove(bool localStop) override {
    calls.push_back(localStop ? "stop 1" : "stop 0");
    Kind::StopMove(localStop);
  }
  void SetPosition(float x, float z) override {
    calls.push_back("pos " + N(x) + " " + N(z));
    Kind::SetPosition(x, z);
  }
  using Kind::SetPosition;
  void SetDirection(Vector3 d, bool immediately) override {
    calls.push_back("dir " + N(d.x) + " " + N(d.z) + (immediately ? " 1" : " 0"));
  }
  using Kind::SetDirection;
  void InitEnd() override { calls.push_back("initEnd"); }
  std::vector<std::string> calls;
};

class LogicFixture : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    OvyraExtend::LogicMessages::Install();
    lm = GameObject::Create("GameManager")->AddComponent<LogicManager>();
    lm->Initialize();
  }
  void TearDown() override {
    lm->Uninitialize();
    ActorFixture::TearDown();
  }

 public:
  void Send(Msg& m) {
    m.b.SetReadPosition(0);
    MessageDispatcher::CltLogicDispatcher().Dispatch(m.b);
  }
  void Send(Msg&& m) { Send(m); }

  template <class Kind>
  Rec<Kind>* Add(uint32_t id, ActorType type) {
    auto a = MakeRef<Rec<Kind>>();
    if (!a->Init(type, id, 1, 0)) return nullptr;
    ActorMgr::AddActor(a.Get());
    return a.Get();
  }
  Rec<LocalPlayer>* AddLocal(uint32_t id) {
    ActorMgr::localPlayerId = id;
    auto a = MakeRef<Rec<LocalPlayer>>();
    if (!a->Init(ActorType::ePlayer, id, 1, 0)) return nullptr;
    ActorMgr::localPlayer = Ref<LocalPlayer>(a.Get());
    return a.Get();
  }

  Ref<LogicManager> lm;
};

}  // namespace logic_fixture
