// "Probe": a test-only class with one member per declared type and form, so that the
// case table cases/Probe.lua pins every rule of the binding frame on one class. Its
// fixture "probe" binds it into the file's state with a few companions: a class without a
// constructor, a class under Manager (no parent chain), an enumeration.
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/Math.h"
#include "framework/Callables.h"
#include "framework/Manager.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/KorvalithState.h"
#include "script_bridge/LuaDelegation.h"
#include "tests/bindings/CaseFixtures.h"

namespace probe_fixtures {

using namespace OvyraEngine;
using Korvalith::LuaFunction;
using OvyraExtend::Callables::Action;
namespace Kit = Korvalith::Kit;

enum class ProbeMood : int32_t { Calm = 0, Cross = 2, Wild = 11 };

class Probe : public Object {
  OVYRA_TYPE(Probe)
 public:
  // One member per parameter kind: each answers what it received.
  uint8_t U8(uint8_t v) { return v; }
  uint16_t U16(uint16_t v) { return v; }
  uint32_t U32(uint32_t v) { return v; }
  int32_t I32(int32_t v) { return v; }
  int64_t I64(int64_t v) { return v; }
  float F32(float v) { return v; }
  double F64(double v) { return v; }
  bool Bool(bool v) { return v; }
  ProbeMood Mood(ProbeMood v) { return v; }
  std::optional<std::string> Str(std::optional<std::string> v) { return v; }
  bool FnIsNull(Ref<LuaFunction> f) { return !f; }
  bool ProbeIsNull(Probe* p) { return p == nullptr; }
  // The first slot read, then one that fails: the function read first must be let go.
  void FnThenBool(Ref<LuaFunction> f, bool b) { (void)f, (void)b; }
  // Results.
  uint32_t Big() { return 2147483649u; }
  GameObject* Gone() {
    gone_ = GameObject::Create("probe gone");
    EngineObject::DestroyImmediate(gone_.Get());
    return gone_.Get();
  }
  void Fail() { throw InvalidOperationException("probe failed"); }
  // A call of nine arguments, for the benchmark too.
  double Sum9(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a + b + c + d + e + f + g + h + i;
  }
  // Overloads: by count, then by types in this order.
  std::string PickInt(int32_t) { return "int"; }
  std::string PickStr(std::string_view) { return "string"; }
  std::string PickFn(Ref<LuaFunction>) { return "function"; }
  std::string PickAction(Ref<Action>) { return "delegate"; }
  std::string PickTwo(int32_t, int32_t) { return "two"; }
  // The shapes of the type-test cases: a vector form before a number form, and a pair
  // whose first form takes a vector.
  static std::string FlyVector(Vector3, uint32_t) { return "vector"; }
  static std::string FlyIds(uint32_t, uint32_t) { return "ids"; }
  static std::string ZeroVector(Vector3) { return "vector"; }
  static std::string ZeroFloat(float) { return "float"; }
  static std::string ModelOffset(GameObject*, int32_t, uint16_t, Vector3) { return "offset"; }
  static std::string ModelScale(GameObject*, int32_t, uint16_t, float) { return "scale"; }
  // Properties.
  int32_t id = 7;
  double hp = 5;
  Ref<Action> onFire;
  void Fire() {
    if (onFire) onFire->Invoke();
  }
  static inline int32_t level = 1;

 private:
  Ref<GameObject> gone_;  // destroyed, and still held
};
OVYRA_TYPE_IMPL(Probe, Object, "", kGameModule, 0)

class ProbeNoCtor : public Object {
  OVYRA_TYPE(ProbeNoCtor)
};
OVYRA_TYPE_IMPL(ProbeNoCtor, Object, "", kGameModule, 0)

class ProbeManaged : public OvyraExtend::Manager {
  OVYRA_TYPE(ProbeManaged)
 public:
  int32_t Answer() { return 42; }
};
OVYRA_TYPE_IMPL(ProbeManaged, OvyraExtend::Manager, "", kGameModule, 0)

// A raw entry that throws from inside.
int RawThrow(lua_State*) { throw ArgumentException("raw probe failed"); }
// A raw entry answering its flag first, as raw functions do.
int RawPair(lua_State* L) {
  lua_pushboolean(L, 1);
  lua_pushinteger(L, lua_gettop(L) - 1);  // the values it was called with, self included
  return 2;
}

// The deferred releases of script references, as the owner thread runs them each frame.
int ReleasePending(lua_State* L) {
  if (Korvalith::KorvalithState* st = Korvalith::KorvalithState::get(L)) st->checkRef();
  return 0;
}

constexpr Kit::Class kProbe{"Probe", &TypeOf<Probe>, &Kit::Constructor<Probe>, {
    Kit::Fn<&Probe::U8>("U8"),
    Kit::Fn<&Probe::U16>("U16"),
    Kit::Fn<&Probe::U32>("U32"),
    Kit::Fn<&Probe::I32>("I32"),
    Kit::Fn<&Probe::I64>("I64"),
    Kit::Fn<&Probe::F32>("F32"),
    Kit::Fn<&Probe::F64>("F64"),
    Kit::Fn<&Probe::Bool>("Bool"),
    Kit::Fn<&Probe::Mood>("Mood"),
    Kit::Fn<&Probe::Str>("Str"),
    Kit::Fn<&Probe::FnIsNull>("FnIsNull"),
    Kit::Fn<&Probe::ProbeIsNull>("ProbeIsNull"),
    Kit::Fn<&Probe::FnThenBool>("FnThenBool"),
    Kit::Fn<&Probe::Big>("Big"),
    Kit::Fn<&Probe::Gone>("Gone"),
    Kit::Fn<&Probe::Fail>("Fail"),
    Kit::Fn<&Probe::Sum9>("Sum9"),
    Kit::Fn<&Probe::PickInt, &Probe::PickStr, &Probe::PickFn, &Probe::PickAction, &Probe::PickTwo>("Pick"),
    Kit::Fn<&Probe::FlyVector, &Probe::FlyIds>("Fly"),
    Kit::Fn<&Probe::ZeroVector, &Probe::ZeroFloat>("Zero"),
    Kit::Fn<&Probe::ModelOffset, &Probe::ModelScale>("Model"),
    Kit::Fn<&Probe::Fire>("Fire"),
    Kit::Field<&Probe::id, Kit::Access::ReadOnly>("id"),
    Kit::Field<&Probe::hp>("hp"),
    Kit::DelegateField<&Probe::onFire, Kit::Access::WriteOnly>("onFire"),
    Kit::Field<&Probe::level>("level"),
    Kit::Raw("RawThrow", &RawThrow),
    Kit::Raw("RawPair", &RawPair),
}};
constexpr Kit::Class kProbeNoCtor{"ProbeNoCtor", &TypeOf<ProbeNoCtor>};
constexpr Kit::Class kProbeManaged{"ProbeManaged", &TypeOf<ProbeManaged>, nullptr, {
    Kit::Fn<&ProbeManaged::Answer>("Answer"),
}};
constexpr Kit::Enum kProbeMood{"ProbeMood", {{"Calm", 0}, {"Cross", 2}, {"Wild", 11}}};

static const bool kLevelReset =
    OvyraEngine::ProcessState::KeepDefaults("probe level", OvyraEngine::ProcessState::Layer::App, Probe::level);

}  // namespace probe_fixtures

// Probe, ProbeNoCtor, ProbeManaged and ProbeMood; the globals `managed` (a ProbeManaged on
// its own scene object), `go` (a live scene object) and `ReleasePending()` (runs the
// state's deferred releases of script references).
OVYRA_CASE_FIXTURE("probe") {
  using namespace probe_fixtures;
  Kit::Bind<kProbe>(s.L);
  Kit::Bind<kProbeNoCtor>(s.L);
  Kit::Bind<kProbeManaged>(s.L);
  Kit::Bind<kProbeMood>(s.L);
  Ref<GameObject> host = GameObject::Create("probe host");  // the scene keeps it
  Korvalith::KorvalithObject::pushValue(s.L, host->AddComponent<ProbeManaged>());
  lua_setglobal(s.L, "managed");
  Korvalith::KorvalithObject::pushValue(s.L, host);
  lua_setglobal(s.L, "go");
  lua_pushcfunction(s.L, &ReleasePending);
  lua_setglobal(s.L, "ReleasePending");
}
