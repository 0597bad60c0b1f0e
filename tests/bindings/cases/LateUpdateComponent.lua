-- The late-update component: a write-only handler field that replaces, adds and removes,
-- the script function it calls each late frame, and the script component's members.
return {
  fixtures = { "lateUpdate" },
  setup = [[ ran = {} f = function() ran[#ran + 1] = "f" end g = function() ran[#ran + 1] = "g" end ]],
  cases = {
    { "f, then g added, run in that order",
      [[ late.OnUpdateHandle = f late.OnUpdateHandle = { "+=", g } StepFrame() return table.concat(ran, ",") ]],
      results = { "f,g" } },
    { "removing f leaves g", [[ ran = {} late.OnUpdateHandle = { "-=", f } StepFrame() return table.concat(ran, ",") ]],
      results = { "g" } },
    { "nil clears the handlers", [[ ran = {} late.OnUpdateHandle = nil StepFrame() return #ran ]], results = { 0 } },
    { "the handler field is write-only", [[ return late.OnUpdateHandle ]], error = "property OnUpdateHandle is write only" },
    { "the script function runs each late frame",
      [[ local n = 0 late.OnLuaUpdateHandle = function() n = n + 1 end StepFrame() StepFrame()
         local held = late.OnLuaUpdateHandle late.OnLuaUpdateHandle = nil StepFrame() return n, type(held) ]],
      results = { 2, "function" } },
    { "a function that clears its own field during its call finishes that call",
      [[ local n = 0 late.OnLuaUpdateHandle = function() late.OnLuaUpdateHandle = nil collectgarbage() n = n + 1 end
         StepFrame() StepFrame() return n ]],
      results = { 1 } },
    { "the script component's members come through the parent", [[ return late.enabled, late.gameObject.name ]],
      results = { true, "Late" } },
    { "the class table is no constructor", [[ return LateUpdateComponent() ]], error = "Exception: Can't new this object" },
    { "nor is the frame counter's", [[ return FPSCounter() ]], error = "Exception: Can't new this object" },
  },
}
