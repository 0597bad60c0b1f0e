-- What scripts see of the per-frame component on "UpdateObject": the native handlers, which
-- a script replaces or adds to, then the script's own function.
return {
  fixtures = { "utilFrames", "utilUpdates" },
  cases = {
    { "the class cannot be called", [[ return UpdateComponent() ]], error = "Exception: Can't new this object" },
    { "OnUpdateHandle cannot be read", [[ return updates.component.OnUpdateHandle ]], error = "property OnUpdateHandle is write only" },
    { "a value that is no callable is refused", [[ updates.component.OnUpdateHandle = 5 ]], error = "Exception: expect valid Delegate\n  at UpdateComponent.set_OnUpdateHandle" },
    { "an added handler runs after the framework's",
      [[ local order = {} local before = updates.native()
         updates.component.OnUpdateHandle = { "+=", function() order[#order + 1] = updates.native() - before end }
         caseFrames(3) return updates.native() - before, table.concat(order, ",") ]], results = { 3, "1,2,3" } },
    { "a plain function replaces the framework's handler",
      [[ local n = 0 local before = updates.native()
         updates.component.OnUpdateHandle = function() n = n + 1 end
         caseFrames(3) return updates.native() - before, n ]], results = { 0, 3 } },
    { "a handler added during a frame runs from the next",
      [[ local calls = {}
         local g = function() calls[#calls + 1] = "g" end
         local f = function() calls[#calls + 1] = "f" if #calls == 1 then updates.component.OnUpdateHandle = { "+=", g } end end
         updates.component.OnUpdateHandle = f caseFrames(2) return table.concat(calls, ",") ]], results = { "f,f,g" } },
    { "the script function runs after the handlers, and reads back",
      [[ local order = {} local f = function() order[#order + 1] = "script" end
         updates.component.OnUpdateHandle = function() order[#order + 1] = "native" end
         updates.component.OnLuaUpdateHandle = f caseFrames(1)
         local same = updates.component.OnLuaUpdateHandle == f
         updates.component.OnLuaUpdateHandle = nil
         return table.concat(order, ","), same, updates.component.OnLuaUpdateHandle ]], results = { n = 3, "native,script", true, nil } },
  },
}
