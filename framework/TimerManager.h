#pragma once
// Two coarse repeating timers: a list of entries ticked together every `interval` seconds
// (one second from the first frame), and one script function at a rate scripts choose.
#include <string>
#include <vector>

#include "framework/Manager.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class ITimerBehaviour {
 public:
  virtual ~ITimerBehaviour() = default;
  virtual void TimerUpdate() = 0;
};

class TimerInfo final : public OvyraEngine::Object {
  OVYRA_TYPE(TimerInfo)
 public:
  TimerInfo(std::string className, OvyraEngine::Ref<OvyraEngine::Object> target)
      : target(std::move(target)), className(std::move(className)) {}
  int64_t tick = 0;
  bool stop = false;
  bool delete_ = false;  // "delete" in scripts
  OvyraEngine::Ref<OvyraEngine::Object> target;
  std::string className;
};

class TimerManager : public Manager {
  OVYRA_TYPE(TimerManager)
 public:
  TimerManager();
  ~TimerManager() override;

  void StartTimer(float value);
  void StopTimer();
  float Interval() const { return interval; }
  void SetInterval(float v) { interval = v; }
  void AddTimerEvent(const OvyraEngine::Ref<TimerInfo>& info);
  void RemoveTimerEvent(const OvyraEngine::Ref<TimerInfo>& info);
  void StopTimerEvent(const OvyraEngine::Ref<TimerInfo>& info);
  void ResumeTimerEvent(const OvyraEngine::Ref<TimerInfo>& info);
  void StartLuaTimer(float value, const OvyraEngine::Ref<Korvalith::LuaFunction>& func);
  void StopLuaTimer();
  void Run();
  void LuaRun();

  const std::vector<OvyraEngine::Ref<TimerInfo>>& Objects() const { return objects; }

 protected:
  void Start() override { StartTimer(1); }

 private:
  TimerInfo* Find(const TimerInfo* info);
  float interval = 0;
  std::vector<OvyraEngine::Ref<TimerInfo>> objects;
  OvyraEngine::Ref<Korvalith::LuaFunction> luaCallBack;
};

}  // namespace OvyraExtend
