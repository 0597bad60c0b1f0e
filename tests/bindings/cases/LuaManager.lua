-- The script host manager on the state it hosts: calls by dotted name with any values and
-- what their results become, the server object, the load flag, the file search, the
-- script-chosen paths it refuses, and the scripts' main started once.
return {
  setup = [[
    lua = LuaHelper.GetLuaManager()
    mod = { count = function(...) return select("#", ...) end, two = function() return 1, 2 end,
            none = function() end, same = function(t, f) return rawequal(t, T) and rawequal(f, F) end,
            broken = function() error("called function broke") end }
    notfn = 5
    T, F = {}, function() end
  ]],
  cases = {
    { "the class table gives nil, never the running manager", [[ return LuaManager(), rawequal(LuaManager(), lua) ]],
      results = { n = 2, nil, false } },
    { "a dotted name with three values", [[ return lua:CallFunction("mod.count", "a", 2, true) ]], results = { 3 } },
    { "nothing after the name calls with none", [[ return lua:CallFunction("mod.count") ]], results = { 0 } },
    { "two results come back as one array",
      [[ local r = lua:CallFunction("mod.two") return type(r), r.Length, r[1], r[2] ]],
      results = { "userdata", 2, 1, 2 } },
    { "no result gives nil", [[ return lua:CallFunction("mod.none") ]], results = { n = 1, nil } },
    { "a missing name gives nil", [[ return lua:CallFunction("mod.absent"), lua:CallFunction("nowhere.at.all") ]],
      results = { n = 2, nil, nil } },
    { "a table and a function arrive as the same script values", [[ return lua:CallFunction("mod.same", T, F) ]],
      results = { true } },
    -- Reported by the error handler; the call itself gives nil.
    { "a function that raises is reported and gives nil", [[ return lua:CallFunction("mod.broken") ]],
      results = { n = 1, nil }, log = "called function broke" },
    { "a name that is no function", [[ lua:CallFunction("notfn") ]], error = "Specified cast is not valid" },
    { "the call needs its self", [[ lua.CallFunction("mod.count") ]], error = "expect self, but get null" },

    { "the server object is one handle", [[ local a, b = lua.Svr, lua.Svr return type(a), rawequal(a, b) ]],
      results = { "userdata", true } },
    { "the server object is read only", [[ lua.Svr = nil ]], error = "property Svr is read only" },
    { "the load flag is a method, false until set",
      [[ local before = lua:IsLuaLoadComplete() lua:SetLuaLoadComplete() return before, lua:IsLuaLoadComplete() ]],
      results = { false, true } },
    { "the empty file name is itself", [[ return lua:FindFile("") ]], results = { "" } },
    { "a file no search pattern finds", [[ return lua:FindFile("no/such/file") ]], results = { n = 1, nil } },

    -- Script-chosen paths stay inside the package.
    { "an absolute search path", [[ lua:AddSearchPath("/etc") ]], error = "path refused" },
    { "a search path climbing out", [[ lua:AddSearchPath("scripts/../../x") ]], error = "path refused" },
    { "a protocol file climbing out", [[ lua:LoadPBCProto("../secret.proto") ]], error = "path refused" },
    { "an absolute protocol file", [[ lua:LoadPBCProto("/abs.proto") ]], error = "path refused" },
    { "a search path inside the package", [[ lua:AddSearchPath("scripts/Game") ]] },

    { "bundles may be nil", [[ lua:AddBundle("lua", nil) lua:AddSearchBundle("lua", nil) lua:SetProtoBundle(nil) ]] },
    { "a handle of another class is no bundle", [[ lua:AddBundle("lua", lua) ]], error = "is not type of" },
    { "a collection runs", [[ lua:LuaGC() ]] },

    { "the scripts' main starts once",
      [[ mains = 0 function Main() mains = mains + 1 end lua:OnMainStart() lua:OnMainStart() ]], error = "already started",
      check = [[ return mains == 1 ]] },
  },
}
