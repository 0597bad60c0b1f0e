#pragma once
// The script timer wheel "LuaTimer": four wheels of 256 slots in 20 ms steps, driven by
// the script server's tick. One per process; everything runs on the state's owner thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "script_bridge/LuaDLL.h"

namespace Korvalith {

class LuaTimer {
 public:
  static constexpr int jiffies_msec = 20;
  static constexpr float jiffies_sec = jiffies_msec * 0.001f;
  static constexpr int dial_scale = 256;
  static constexpr int kWheels = 4;

  // Answers true to be scheduled again (repeating timers only).
  using Handler = std::function<bool(int sn)>;

  struct Slot;
  struct Timer {
    int sn = 0;
    int cycle = 0;
    int64_t deadline = 0;
    Handler handler;
    bool deleted = false;
    Slot* container = nullptr;
    // Intrusive links: a list owns its timers through `next`.
    std::shared_ptr<Timer> next;
    Timer* prev = nullptr;
  };
  struct Slot {
    std::shared_ptr<Timer> head;
    Timer* tail = nullptr;
    Slot() = default;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { clear(); }
    bool empty() const { return !head; }
    void push_back(std::shared_ptr<Timer> t);
    std::shared_ptr<Timer> pop_front();
    void remove(Timer* t);
    // Unlinks iteratively: a long chain of owning links must not free recursively.
    void clear();
  };
  struct Wheel {
    int head = 0;
    Slot vecDial[dial_scale];
    int64_t dialSize = 0;
    int64_t timeRange = 0;
    Wheel* nextWheel = nullptr;
    void add(int64_t delay, std::shared_ptr<Timer> t);
    Slot& nextDial() { return vecDial[head++]; }
  };

  // Registers the "LuaTimer" table (and runs init).
  static void reg(lua_State* L);
  // New wheels, id map and due list; ids and the clock go on.
  static void init();
  // As a fresh process: init, and the ids and the clock from zero (the process-state reset).
  static void Reset();
  static void tick(float deltaTime);
  static int add(int delay, int cycle, Handler handler);
  static int add(int delay, std::function<void(int sn)> oneShot);
  static void del(int sn);
  static void deleteAll();
  static int fetchSn() { return ++nextSn; }
  // Milliseconds of frame time since start.
  static int64_t now() { return nowMs; }
  static double pileSeconds() { return static_cast<double>(pileNs) * 1e-9; }
  static size_t liveCount() { return mapSnTimer.size(); }
  static bool isLive(int sn) { return mapSnTimer.count(sn) != 0; }

  // Script functions.
  static int Add(lua_State* L);
  static int Delete(lua_State* L);
  static int DeleteAll(lua_State* L);

 private:
  static void innerAdd(int64_t deadline, std::shared_ptr<Timer> t);
  static void innerDel(Timer* t, bool removeFromMap = true);
  static void step();
  static void fire();

  static inline int nextSn = 0;
  // The clock counts whole nanoseconds of frame time, so that it neither drifts nor
  // overflows the way a float sum of frame times would.
  static inline int64_t nowNs = 0;
  static inline int64_t pileNs = 0;
  static inline int64_t nowMs = 0;  // nowNs in whole milliseconds, kept by tick
  static std::unique_ptr<Wheel[]> wheels;
  static std::unordered_map<int, std::shared_ptr<Timer>> mapSnTimer;
  static Slot executeTimers;
};

}  // namespace Korvalith
