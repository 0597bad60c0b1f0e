-- What scripts see of TimerManager: the one tick of its entries, the script timer, and a
-- class without the base object's members.
return {
  fixtures = { "utilFrames", "utilTimers" },
  cases = {
    { "a manager made by a script belongs to no scene object", [[ return TimerManager() ]], results = { n = 1, nil } },
    { "handles lack the base object's members", [[ return timers.manager.ToString, timers.manager.GetType ]],
      results = { n = 2, nil, nil } },
    { "Interval is stored without restarting the tick",
      [[ caseFrames(1) local before = timers.beats() timers.manager.Interval = 5
         local stored = timers.manager.Interval caseFrames(25)
         return stored, timers.beats() - before ]], results = { 5, 2 } },
    { "an entry removed from its own tick goes, and one it adds ticks from the next pass",
      [[ local n, m = 0, 0 local info
         info = timers.scripted(function() n = n + 1 timers.manager:RemoveTimerEvent(info) timers.scripted(function() m = m + 1 end) end)
         local before = timers.beats() caseFrames(35) return n, m > 0, timers.beats() - before - m ]], results = { 1, true, 1 } },
    { "StopTimer stops the entries' tick",
      [[ timers.manager:StopTimer() local before = timers.beats() caseFrames(25) return timers.beats() - before ]], results = { 0 } },
    { "a script timer stopped from its own call",
      [[ local n = 0 timers.manager:StartLuaTimer(0.2, function() n = n + 1 if n == 3 then timers.manager:StopLuaTimer() end end)
         caseFrames(30) return n ]], results = { 3 } },
    { "a later script timer replaces the earlier",
      [[ local a, b = 0, 0 timers.manager:StartLuaTimer(0.2, function() a = a + 1 end)
         timers.manager:StartLuaTimer(0.2, function() b = b + 1 end) caseFrames(5) timers.manager:StopLuaTimer()
         return a, b > 0 ]], results = { 0, true } },
    { "StopLuaTimer with no function stored cancels and fails",
      [[ timers.manager:StopLuaTimer() ]], error = "NullReferenceException: Object reference not set to an instance of an object: no script timer function\n  at TimerManager.StopLuaTimer" },
    { "a nil entry is ignored", [[ timers.manager:AddTimerEvent(nil) timers.manager:RemoveTimerEvent(nil) ]] },
    { "an entry of another class is refused", [[ timers.manager:AddTimerEvent(timers.manager) ]], error = "Exception: arg 2 is not type of TimerInfo\n  at TimerManager.AddTimerEvent" },
  },
}
