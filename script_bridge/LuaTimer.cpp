#include "script_bridge/LuaTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "script_bridge/KorvalithObject.h"
#include "script_bridge/LuaVar.h"

namespace Korvalith {

using OvyraEngine::Exception;

std::unique_ptr<LuaTimer::Wheel[]> LuaTimer::wheels;
std::unordered_map<int, std::shared_ptr<LuaTimer::Timer>> LuaTimer::mapSnTimer;
LuaTimer::Slot LuaTimer::executeTimers;

// ---- slot lists

void LuaTimer::Slot::push_back(std::shared_ptr<Timer> t) {
  Timer* raw = t.get();
  raw->prev = tail;
  raw->next = nullptr;
  raw->container = this;
  if (tail)
    tail->next = std::move(t);
  else
    head = std::move(t);
  tail = raw;
}

std::shared_ptr<LuaTimer::Timer> LuaTimer::Slot::pop_front() {
  std::shared_ptr<Timer> t = std::move(head);
  if (!t) return t;
  head = std::move(t->next);
  if (head)
    head->prev = nullptr;
  else
    tail = nullptr;
  t->prev = nullptr;
  t->container = nullptr;
  return t;
}

void LuaTimer::Slot::remove(Timer* t) {
  std::shared_ptr<Timer> self = t->prev ? std::move(t->prev->next) : std::move(head);
  if (t->next) t->next->prev = t->prev;
  else tail = t->prev;
  if (t->prev) t->prev->next = std::move(t->next);
  else head = std::move(t->next);
  t->prev = nullptr;
  t->container = nullptr;
}

void LuaTimer::Slot::clear() {
  while (head) pop_front();
}

// ---- wheels

void LuaTimer::Wheel::add(int64_t delay, std::shared_ptr<Timer> t) {
  int64_t slot = ((delay - dialSize + jiffies_msec) / dialSize + head) & (dial_scale - 1);
  vecDial[slot].push_back(std::move(t));
}

void LuaTimer::init() {
  auto fresh = std::make_unique<Wheel[]>(kWheels);
  int64_t size = jiffies_msec;
  for (int i = 0; i < kWheels; ++i) {
    fresh[i].dialSize = size;
    fresh[i].timeRange = size * dial_scale;
    fresh[i].nextWheel = i + 1 < kWheels ? &fresh[i + 1] : nullptr;
    size *= dial_scale;
  }
  // The old timers may still be referenced by a running callback; they simply end.
  std::unique_ptr<Wheel[]> old = std::move(wheels);
  wheels = std::move(fresh);
  std::unordered_map<int, std::shared_ptr<Timer>> oldMap;
  oldMap.swap(mapSnTimer);
  for (auto& [sn, t] : oldMap) t->deleted = true;
  executeTimers.clear();
  if (old)
    for (int i = 0; i < kWheels; ++i)
      for (Slot& s : old[i].vecDial) s.clear();
}

void LuaTimer::innerAdd(int64_t deadline, std::shared_ptr<Timer> t) {
  if (!wheels) init();
  t->deadline = deadline;
  int64_t d = std::max<int64_t>(0, deadline - now());
  Wheel* w = &wheels[kWheels - 1];
  for (int i = 0; i < kWheels - 1; ++i) {
    if (wheels[i].timeRange > d) {
      w = &wheels[i];
      break;
    }
  }
  w->add(d, std::move(t));
}

void LuaTimer::innerDel(Timer* t, bool removeFromMap) {
  t->deleted = true;
  std::shared_ptr<Timer> keep;  // the map may hold the last reference
  if (removeFromMap) {
    auto it = mapSnTimer.find(t->sn);
    if (it != mapSnTimer.end() && it->second.get() == t) {
      keep = std::move(it->second);
      mapSnTimer.erase(it);
    }
  }
  if (t->container) t->container->remove(t);
}

int LuaTimer::add(int delay, int cycle, Handler handler) {
  if (!wheels) init();
  auto t = std::make_shared<Timer>();
  t->sn = fetchSn();
  t->cycle = cycle;
  t->handler = std::move(handler);
  mapSnTimer[t->sn] = t;
  innerAdd(now() + delay, t);
  return t->sn;
}

int LuaTimer::add(int delay, std::function<void(int)> oneShot) {
  return add(delay, 0, [f = std::move(oneShot)](int sn) {
    f(sn);
    return false;
  });
}

void LuaTimer::del(int sn) {
  auto it = mapSnTimer.find(sn);
  if (it != mapSnTimer.end()) {
    std::shared_ptr<Timer> t = it->second;
    innerDel(t.get());
  }
}

void LuaTimer::deleteAll() {
  std::unordered_map<int, std::shared_ptr<Timer>> all;
  all.swap(mapSnTimer);
  for (auto& [sn, t] : all) innerDel(t.get(), false);
}

void LuaTimer::step() {
  Slot& due = wheels[0].nextDial();
  while (std::shared_ptr<Timer> t = due.pop_front()) executeTimers.push_back(std::move(t));
  for (int i = 0; i < kWheels; ++i) {
    Wheel& w = wheels[i];
    if (w.head != dial_scale) break;
    w.head = 0;
    if (!w.nextWheel) continue;
    Slot& s = w.nextWheel->nextDial();
    while (std::shared_ptr<Timer> t = s.pop_front()) {
      if (t->deleted) {
        mapSnTimer.erase(t->sn);
      } else {
        int64_t deadline = t->deadline;  // read before the reference moves on
        innerAdd(deadline, std::move(t));
      }
    }
  }
}

void LuaTimer::fire() {
  while (std::shared_ptr<Timer> t = executeTimers.pop_front()) {
    if (t->deleted) {
      auto it = mapSnTimer.find(t->sn);
      if (it != mapSnTimer.end() && it->second == t) mapSnTimer.erase(it);
      continue;
    }
    bool again = false;
    try {
      again = t->handler(t->sn);
    } catch (const std::exception& e) {
      // A failing native handler must not stop the other due timers.
      OvyraEngine::Debug::LogError(OvyraEngine::ExceptionText(e));
    }
    if (again && t->cycle >= 1) {
      int64_t next = now() + t->cycle;
      innerAdd(next, std::move(t));
    } else {
      auto it = mapSnTimer.find(t->sn);
      if (it != mapSnTimer.end() && it->second == t) mapSnTimer.erase(it);
    }
  }
}

void LuaTimer::tick(float deltaTime) {
  if (!wheels) init();
  int64_t ns = 0;
  // A day per frame at most: a broken frame time must not stall the client in steps.
  if (std::isfinite(deltaTime) && deltaTime > 0)
    ns = static_cast<int64_t>(std::llround(std::min(static_cast<double>(deltaTime), 86400.0) * 1e9));
  nowNs += ns;
  nowMs = nowNs / 1000000;
  pileNs += ns;
  constexpr int64_t kStepNs = int64_t{jiffies_msec} * 1000000;
  int64_t n = pileNs / kStepNs;
  pileNs -= n * kStepNs;
  for (int64_t i = 0; i < n; ++i) step();
  fire();
}

// ---- script side

namespace {

// The native handler of a script callback, kept on the delegate and reused when the same
// function is added again. It serves both forms: whether the result counts is the timer's
// business, so one function can drive a one-shot and a repeating timer.
// The timer's own callable for a script function: the handler keeps it alive, so the
// function's adapter finds it again while any timer of that function runs.
class TimerCallback final : public OvyraEngine::DelegateBase {
 public:
  static const Type* StaticType() {
    static const Type* t = Type::Register({"LuaTimerCallback", "Korvalith", "Korvalith", Object::StaticType(),
                                           OvyraEngine::kTypeNone, nullptr});
    return t;
  }
  const Type* GetType() const override { return StaticType(); }
};

LuaTimer::Handler MakeHandler(const Ref<LuaDelegate>& d, bool repeating) {
  Ref<Object> callable = d->d();
  if (!dynamic_cast<TimerCallback*>(callable.Get())) {
    auto made = OvyraEngine::MakeRef<TimerCallback>();
    d->SetD(made.Get());
    callable = made;
  }
  return [d, callable, repeating](int sn) {
    KorvalithState* st = d->state();
    if (!st || st->IsClosed() || !st->isMainThread()) return false;
    lua_State* L = st->L();
    int top = lua_gettop(L);
    int h = KorvalithObject::pushTry(L);
    lua_pushinteger(L, sn);
    bool keep = true;
    d->pcall(1, h);
    // The last result decides; with no result or an error the handler is on top.
    keep = lua_toboolean(L, -1) != 0;
    lua_settop(L, top);
    return repeating ? keep : false;
  };
}

// Delays and cycles are int milliseconds: a larger script number would wrap to a delay
// that fires at once (or never), so it is refused as an argument error.
int CheckMilliseconds(lua_State* L, int p, const char* what) {
  double d = KorvalithObject::CheckNumber(L, p);
  if (!(d > -2147483649.0 && d < 2147483648.0)) {
    lua_pushvalue(L, p);
    std::string text = LuaInterface::LuaDLL::ToText(L, -1).value_or("nan");
    lua_pop(L, 1);
    throw OvyraEngine::ArgumentOutOfRangeException(
        OvyraEngine::Format("{0} {1} is out of range (milliseconds, at most 2147483647)", what, text));
  }
  return static_cast<int>(d);
}

int AddImpl(lua_State* L) {
  int top = lua_gettop(L);
  if (top == 2) {
    int delay = CheckMilliseconds(L, 1, "delay");
    Ref<LuaDelegate> d;
    KorvalithObject::checkType(L, 2, d);
    int sn = LuaTimer::add(delay, 0, MakeHandler(d, false));
    lua_pushinteger(L, sn);
    return KorvalithObject::ok(L, 1);
  }
  if (top == 3) {
    int delay = CheckMilliseconds(L, 1, "delay");
    int cycle = CheckMilliseconds(L, 2, "cycle");
    Ref<LuaDelegate> d;
    KorvalithObject::checkType(L, 3, d);
    int sn = LuaTimer::add(delay, cycle, MakeHandler(d, true));
    lua_pushinteger(L, sn);
    return KorvalithObject::ok(L, 1);
  }
  return KorvalithObject::error(L, "Argument error");
}

int DeleteImpl(lua_State* L) {
  double id = KorvalithObject::CheckNumber(L, 1);
  // No timer has an id outside the int range; a wrapped one could name a live timer.
  if (id > -2147483649.0 && id < 2147483648.0) LuaTimer::del(static_cast<int>(id));
  return KorvalithObject::ok(L);
}

int DeleteAllImpl(lua_State* L) {
  LuaTimer::deleteAll();
  return KorvalithObject::ok(L);
}

const Type* LuaTimerType() {
  static const Type* t =
      Type::Register({"LuaTimer", "", "Korvalith", Object::StaticType(), OvyraEngine::kTypeStatic, nullptr});
  return t;
}

}  // namespace

int LuaTimer::Add(lua_State* L) { return Protect(L, &AddImpl); }
int LuaTimer::Delete(lua_State* L) { return Protect(L, &DeleteImpl); }
int LuaTimer::DeleteAll(lua_State* L) { return Protect(L, &DeleteAllImpl); }

void LuaTimer::reg(lua_State* L) {
  init();
  KorvalithObject::getTypeTable(L, "LuaTimer");
  KorvalithObject::addMember(L, &LuaTimer::Add, "Add", false);
  KorvalithObject::addMember(L, &LuaTimer::Delete, "Delete", false);
  KorvalithObject::addMember(L, &LuaTimer::DeleteAll, "DeleteAll", false);
  KorvalithObject::createTypeMetatable(L, nullptr, LuaTimerType(), nullptr);
}

void LuaTimer::Reset() {
  init();
  nextSn = 0;
  nowNs = pileNs = nowMs = 0;
}

static const bool kLuaTimerResetRegistered =
    OvyraEngine::ProcessState::OnReset("lua timer", OvyraEngine::ProcessState::Layer::Bridge, &LuaTimer::Reset);

}  // namespace Korvalith
