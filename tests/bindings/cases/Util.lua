-- What scripts see of Util: forms chosen by type and count, the tolerance they share with
-- native code, the conversions and texts, and the refusals of file reads and calls.
return {
  fixtures = { "utilValueTypes", "utilFiles" },
  setup = [[
    called = {}
    function Probe(...) called = { n = select('#', ...), ... } return "probed" end
    function Broken() error("broken probe") end
    function Twice(a, b) return a, b end
    probes = { Echo = function(x) return x end }
    -- the failure text of a call, with the state's own files folder as "<files>"
    function failureInFiles(f, ...)
      local ok, e = pcall(f, ...)
      local at, to = tostring(e):find(utilFiles.persistent, 1, true)
      if at then e = e:sub(1, at - 1) .. "<files>" .. e:sub(to + 1) end
      return ok, e
    end
  ]],
  cases = {
    -- the class face
    { "the class cannot be called", [[ return Util() ]], error = "Exception: Can't new this object" },
    { "a static member has no suffix", [[ return Util.IsZero_s, type(Util.IsZero) ]], results = { n = 2, nil, "function" } },
    { "a read-only setting refuses a write", [[ Util.NetAvailable = true ]], error = "property NetAvailable is read only" },
    { "IsWifi is read-only too", [[ Util.IsWifi = true ]], error = "property IsWifi is read only" },
    { "the tolerance starts at 0.0001", [[ return Util.Epsilon ]], results = { 0.0001 } },

    -- forms by type and by count
    { "IsZero of a number", [[ return Util.IsZero(0.00005), Util.IsZero(0.01) ]], results = { true, false } },
    { "IsZero of a table takes the vector form", [[ return Util.IsZero(OvyraEngine.Vector3(0, 0.00005, 0)), Util.IsZero(OvyraEngine.Vector3(0, 1, 0)) ]],
      results = { true, false } },
    { "IsZero of a text is no match", [[ return Util.IsZero("0") ]], error = "No matched override function to call" },
    { "AlmostEquals of numbers gives one result", [[ return select('#', Util.AlmostEquals(1, 1.00001)) ]], results = { 1 } },
    { "AlmostEquals of tables gives the flag and the second vector",
      [[ local V2 = OvyraEngine.Vector2 local ok, v = Util.AlmostEquals(V2(1, 2), V2(1, 2.00005))
         return ok, v.x, v.y, select('#', Util.AlmostEquals(V2(1, 2), V2(3, 4))) ]],
      results = { true, 1, 2.00005, 2 } },
    { "AlmostLarge is the float AlmostEquals, not an order",
      [[ return Util.AlmostLarge(1, 1.00005), Util.AlmostLarge(2, 1), Util.AlmostLarge(1, 2) ]], results = { true, false, false } },
    { "Random of two whole numbers is a float in range",
      [[ for i = 1, 200 do local r = Util.Random(1, 10) if r < 1 or r > 10 then return r end if r ~= math.floor(r) then return "float" end end return "whole" ]],
      results = { "float" } },
    { "Random with one value is no match", [[ return Util.Random(1) ]], error = "No matched override function to call" },
    { "LineIntersect of crossing segments", [[ local V2 = OvyraEngine.Vector2
         return Util.LineIntersect(V2(0, 0), V2(2, 2), V2(0, 2), V2(2, 0)), Util.LineIntersect(V2(0, 0), V2(1, 0), V2(0, 1), V2(1, 1)) ]],
      results = { true, false } },
    { "LineIntersect with three tables is no match", [[ return Util.LineIntersect({0, 0}, {1, 1}, {0, 1}) ]],
      error = "No matched override function to call" },
    { "TracedDestroy with three values is no match", [[ Util.TracedDestroy(nil, 1, 2) ]],
      error = "No matched override function to call" },
    { "TracedDestroy with one or two values", [[ local go = OvyraEngine.GameObject("gone") Util.TracedDestroy(go) Util.TracedDestroy(OvyraEngine.GameObject("later"), 0.5) ]] },

    -- script calls by name
    { "CallMethod with two values calls with none", [[ return Util.CallMethod("_G", "Probe") ]], results = { "probed" },
      check = [[ return called.n == 0 ]] },
    { "CallMethod passes the trailing values", [[ return Util.CallMethod("_G", "Probe", 1, "two", true) ]], results = { "probed" },
      check = [[ return called.n == 3 and called[1] == 1 and called[2] == "two" and called[3] == true ]] },
    { "CallMethod of a failing function gives nil and logs the trace",
      [[ return Util.CallMethod("_G", "Broken") ]], results = { n = 1, nil }, log = "broken probe" },
    { "PCallMethod with a module and values", [[ return Util.PCallMethod("probes", "Echo", 42) ]], results = { 42 } },
    { "PCallMethod with several results gives an array handle", [[ return Util.PCallMethod("", "Twice", 1, 2) ]], results = { "<handle>" } },
    { "PCallMethod of a failing function gives nil", [[ return Util.PCallMethod("", "Broken") ]], results = { n = 1, nil }, log = "broken probe" },

    -- clear-memory actions: the purge runs the list as it was when it began
    { "an action that removes itself and adds another",
      [[ local got = {} local late = function() got[#got + 1] = "late" end
         local first first = function() got[#got + 1] = "first" Util.RemoveClearMemoryAction(first) Util.AddClearMemoryAction(late) end
         Util.AddClearMemoryAction(first) Util.ClearMemory() local once = table.concat(got, ",")
         got = {} Util.ClearMemory() Util.RemoveClearMemoryAction(late) return once, table.concat(got, ",") ]],
      results = { "first", "late" } },
    { "the operation of a table is not used",
      [[ local n = 0 local f = function() n = n + 1 end
         Util.AddClearMemoryAction({ "-=", f }) Util.ClearMemory() Util.RemoveClearMemoryAction({ "+=", f }) Util.ClearMemory() return n ]],
      results = { 1 } },

    -- the shared tolerance
    { "Epsilon 0 leaves only exact zero",
      [[ local before = Util.Epsilon Util.Epsilon = 0
         local r = { Util.IsZero(0), Util.IsZero(-0), Util.IsZero(1e-30), Util.Epsilon }
         Util.Epsilon = before return unpack(r) ]], results = { true, true, false, 0 } },
    { "native code sees the new tolerance",
      [[ local before = Util.Epsilon local t = OvyraEngine.GameObject("marker").transform
         t.position = OvyraEngine.Vector3(-10000, -10000, 0.05)
         Util.Epsilon = 0.1 local near = Util.IsValidPos(t)
         Util.Epsilon = before return near, Util.IsValidPos(t) ]], results = { false, true } },

    -- conversions, halves to even
    { "Int, Float and Long", [[ return Util.Int(2.5), Util.Int(3.5), Util.Int(-0.5), Util.Long(3.5), Util.Int("7"), Util.Float(1.005), Util.Float(2.125), Util.Int(nil), Util.Float(nil), Util.Long(nil) ]],
      results = { 2, 4, 0, 4, 7, 1, 2.12, 0, 0, 0 } },
    { "Int of a table is the conversion's failure", [[ return Util.Int({}) ]], error = "InvalidCastException: Object must implement IConvertible.\n  at Util.Int" },
    { "GetDeviceType is a number", [[ local t = Util.GetDeviceType() return type(t), t == math.floor(t) ]], results = { "number", true } },

    -- texts
    { "md5 and GetMD5Str", [[ return Util.md5(""), Util.md5("abc"), Util.GetMD5Str("  abc\n") ]],
      results = { "d41d8cd98f00b204e9800998ecf8427e", "900150983cd24fb0d6963f7d28e17f72", "900150983CD24FB0D6963F7D28E17F72" } },
    { "HexToColor with alpha", [[ local c = Util.HexToColor("#FF000080") return c.r, c.g, c.b, c.a ]], results = { 1, 0, 0, 128 / 255 } },
    { "HexToColor without alpha", [[ local c = Util.HexToColor("0x00FF00") return c.r, c.g, c.b, c.a ]], results = { 0, 1, 0, 1 } },
    { "HexToColor of five digits fails", [[ return Util.HexToColor("12345") ]], error = "FormatException: HexToColor: '12345' has fewer than six digits\n  at Util.HexToColor" },
    { "IpToLong", [[ return Util.IpToLong("1.2.3.4") ]], results = { 16909060 } },
    { "IpToLong of three parts fails", [[ return Util.IpToLong("1.2.3") ]], error = "IndexOutOfRangeException: IpToLong: '1.2.3' has fewer than four parts\n  at Util.IpToLong" },
    { "Uid", [[ return Util.Uid("role_12_345"), Util.Uid("plain") ]], results = { "345", "plain" } },
    { "wave names", [[ return Util.BuildWaveNameString(7) ]], results = { "00007.wav" } },
    { "minutes stop at 99", [[ return Util.BuildMinuteSecondsString(125), Util.BuildMinuteSecondsString(5999), Util.BuildMinuteSecondsString(6000), Util.BuildMinuteSecondsString(7265) ]],
      results = { "02:05", "99:59", "99:00", "99:05" } },
    { "network text", [[ local s = Util.GetNetStr() return s == "2G/3G/4G" or s == "Wifi" or s == "NotConnected" ]], results = { true } },

    -- files: only the client's folders
    { "md5file of a missing file", [[ return failureInFiles(Util.md5file, utilFiles.persistent .. "/missing.bin") ]],
      results = { false, "Exception: md5file() fail, error:Could not find file '<files>/missing.bin'\n  at Util.md5file" } },
    { "md5file of a packaged file", [[ return Util.md5file(utilFiles.text) ]], results = { "900150983cd24fb0d6963f7d28e17f72" } },
    { "GetFileText of a packaged file", [[ return Util.GetFileText(utilFiles.text) ]], results = { "abc" } },
    { "GetFileText climbing out of the package is refused",
      [[ return failureInFiles(Util.GetFileText, utilFiles.persistent .. "/../outside.txt") ]],
      results = { false, "UnauthorizedAccessException: Access to the path '<files>/../outside.txt' is denied: it is outside the client's folders\n  at Util.GetFileText" } },
    { "GetFileText of an absolute path elsewhere is refused", [[ return Util.GetFileText("/etc/passwd") ]], error = "UnauthorizedAccessException: Access to the path '/etc/passwd' is denied: it is outside the client's folders\n  at Util.GetFileText" },
    { "md5file of a path elsewhere is refused", [[ return Util.md5file("/etc/passwd") ]], error = "Exception: md5file() fail, error:Access to the path '/etc/passwd' is denied: it is outside the client's folders\n  at Util.md5file" },
    { "a path with a NUL is refused", [[ return Util.GetFileText(utilFiles.text .. "\0.png") ]], error = "UnauthorizedAccessException: the path has a NUL character in it\n  at Util.GetFileText" },

    -- settings that are not the client's to hand out
    { "no client secret in this build", [[ return Util.GetIOSAppClientSecret() ]], results = { "" } },
    { "no carrier, no name", [[ return Util.GetDeviceOperators() ]], results = { "" } },

    -- event listeners made for script functions
    { "RemoveLuaEvent removes the listener AddLuaEvent made",
      [[ local hits = 0 local f = function(v) hits = hits + v end
         Util.AddLuaEvent(utilFiles.event, f) utilFiles.fire(2)
         Util.RemoveLuaEvent(utilFiles.event, f) utilFiles.fire(5) return hits ]], results = { 2 } },
    { "AddLuaEvent without an event fails", [[ Util.AddLuaEvent(nil, function() end) ]], error = "NullReferenceException: the event is null\n  at Util.AddLuaEvent" },
  },
}
