-- The frame clock and the engine log as scripts read and call them: the frame's scaled and
-- unscaled times, the scale as the only writable value, and the three log levels.
return {
  fixtures = { "utilFrames" },
  cases = {
    { "the clock is class-wide only", [[ return OvyraEngine.Time() ]], error = "Exception: Can't new this object" },
    { "a frame's times",
      [[ local f, t, u = OvyraEngine.Time.frameCount, OvyraEngine.Time.time, OvyraEngine.Time.unscaledTime caseFrames(2, 0.25)
         return OvyraEngine.Time.frameCount - f, OvyraEngine.Time.time - t, OvyraEngine.Time.unscaledTime - u,
           OvyraEngine.Time.deltaTime, OvyraEngine.Time.unscaledDeltaTime ]], results = { 2, 0.5, 0.5, 0.25, 0.25 } },
    { "the scale slows the game time and leaves the unscaled",
      [[ OvyraEngine.Time.timeScale = 0.5 local t, u = OvyraEngine.Time.time, OvyraEngine.Time.unscaledTime caseFrames(1, 0.2)
         local r = { OvyraEngine.Time.timeScale, OvyraEngine.Time.time - t, OvyraEngine.Time.unscaledTime - u,
           OvyraEngine.Time.deltaTime, OvyraEngine.Time.unscaledDeltaTime }
         OvyraEngine.Time.timeScale = 1 return unpack(r) ]], results = { 0.5, 0.1, 0.2, 0.1, 0.2 } },
    { "the real time since start-up never runs back",
      [[ local a = OvyraEngine.Time.realtimeSinceStartup caseFrames(1) return OvyraEngine.Time.realtimeSinceStartup >= a, a >= 0 ]],
      results = { true, true } },
    { "a scale that is no number", [[ OvyraEngine.Time.timeScale = "fast" ]], error = "Exception: arg 2 expect number, got string\n  at OvyraEngine.Time.set_timeScale",
      check = [[ return OvyraEngine.Time.timeScale == 1 ]] },
    { "the time is read only", [[ OvyraEngine.Time.time = 5 ]], error = "property time is read only" },
    { "the frame count is read only", [[ OvyraEngine.Time.frameCount = 5 ]], error = "property frameCount is read only" },
    { "Log writes an information line", [[ OvyraEngine.Debug.Log("case log line") ]], log = "case log line" },
    { "LogWarning writes a warning", [[ OvyraEngine.Debug.LogWarning("case warning line") ]], log = "case warning line" },
    { "LogError writes an error", [[ OvyraEngine.Debug.LogError("case error line") ]], log = "case error line" },
    { "a number is logged as its text", [[ OvyraEngine.Debug.Log(1234.5) ]], log = "1234.5" },
    { "a coroutine's failure reaches the engine's error log with its traceback",
      [[ return (coroutine.resume(coroutine.create(function() error("coroutine broke") end))) ]],
      results = { false }, log = "stack traceback" },
    { "the log is class-wide only", [[ return OvyraEngine.Debug() ]], error = "Exception: Can't new this object" },
  },
}
