-- The static helpers: the running managers by their facade names, the rectangle transform
-- whatever the kind, the two calls into scripts; the pointer-event handlers by kind.
return {
  fixtures = { "panel" },
  cases = {
    { "the managers of the running client",
      [[ return LuaHelper.GetResManager() ~= nil, LuaHelper.GetNetManager() ~= nil, LuaHelper.GetGameManager() ~= nil,
                LuaHelper.GetSoundManager() ~= nil, LuaHelper.GetLuaManager() ~= nil,
                LuaHelper.GetQualityManager() ~= nil, LuaHelper.GetSettingManager() ~= nil ]],
      results = { true, true, true, true, true, true, true } },
    { "the timer manager is held as TimeManager", [[ return LuaHelper.GetTimerManager() ]], results = { "<handle>" } },
    { "the class table is no constructor", [[ return LuaHelper() ]], error = "Exception: Can't new this object" },
    { "the kind number is read but selects nothing",
      [[ return LuaHelper.AddComponent(panel, 99) == LuaHelper.GetComponent(panel, 0) ]], results = { true } },
    { "the kind number is required", [[ return LuaHelper.GetComponent(panel) ]], error = "Exception: arg 2 expect number, got no value\n  at LuaHelper.GetComponent" },
    { "the text call logs its length", [[ LuaHelper.OnJsonCallFunc("abc", nil) ]], log = " lenght:>>3" },
    { "the text call with its function slot empty", [[ LuaHelper.OnJsonCallFunc("abc") ]], error = "Exception: arg 2 expect function, got no value\n  at LuaHelper.OnJsonCallFunc" },
    { "the text reaches the function unparsed",
      [[ local got LuaHelper.OnJsonCallFunc('{"a":1}', function(t) got = t end) return got ]],
      results = { '{"a":1}' } },
    { "a nil text is refused before the call",
      [[ local called = false pcall(LuaHelper.OnJsonCallFunc, nil, function() called = true end) return called ]],
      results = { false } },
    { "deselect is kind 10", [[ LuaHandle():AddEventListener(panel, 10, function() end) ]] },
    { "a kind without a listener class", [[ LuaHandle():AddEventListener(panel, 6, function() end) ]],
      error = "ArgumentException: no pointer-event listener for the kind 6\n  at LuaHandle.AddEventListener" },
    { "removing a listener that is not there", [[ LuaHandle():RemoveEventListener(panel, 4) ]] },
  },
}
