-- The binding frame on Probe, a test-only class with one member per declared type and
-- form: what each kind of parameter makes of a script value, what results arrive as, how
-- overloads are chosen, the property machinery, and the texts of every failure.
return {
  fixtures = { "probe" },
  setup = [[
    P = Probe()
    Q = Probe()
    fired = {}
    function f() fired[#fired + 1] = "f" end
    function g() fired[#fired + 1] = "g" end
  ]],
  cases = {
    -- integers keep the low bits of the truncated number
    { "uint8 300", [[ return P:U8(300) ]], results = { 44 } },
    { "uint16 -1", [[ return P:U16(-1) ]], results = { 65535 } },
    { "uint32 -1", [[ return P:U32(-1) ]], results = { 4294967295 } },
    { "int32 2.7 and -2.7", [[ return P:I32(2.7), P:I32(-2.7) ]], results = { 2, -2 } },
    { "int32 of a numeric string", [[ return P:I32("3") ]], error = "Exception: arg 2 expect number, got string\n  at Probe.I32" },
    { "int32 of a missing slot", [[ return P:I32() ]], error = "Exception: arg 2 expect number, got no value\n  at Probe.I32" },
    { "NaN is 0 for every integer", [[ local n = 0 / 0 return P:U8(n), P:I32(n), P:U32(n), P:I64(n) ]],
      results = { 0, 0, 0, 0 } },
    { "beyond 64 bits saturates, then keeps the low bits",
      [[ return P:I64(1e300), P:I64(-1e300), P:I32(1e300), P:I32(-1e300) ]],
      results = { 9223372036854775807, -9223372036854775808, -1, 0 } },
    { "infinity for integers", [[ return P:I64(math.huge), P:U8(-math.huge) ]],
      results = { 9223372036854775807, 0 } },
    { "a float beyond its range is infinity", [[ return P:F32(1e300), P:F32(-1e300), P:F32(math.huge) ]],
      results = { math.huge, -math.huge, math.huge } },
    { "a float keeps NaN", [[ local v = P:F32(0 / 0) return v ~= v ]], results = { true } },
    { "float narrowing", [[ return P:F32(0.1) ]], results = { 0.100000001490116 } },
    { "enumeration values pass unchecked", [[ return P:Mood(99) ]], results = { 99 } },
    { "an enumeration needs a number", [[ return P:Mood("Calm") ]], error = "Exception: arg 2 expect number, got string\n  at Probe.Mood" },
    -- booleans only from booleans
    { "bool of nil", [[ return P:Bool(nil) ]], error = "Exception: arg 2 expect boolean, got nil\n  at Probe.Bool" },
    { "bool of 1", [[ return P:Bool(1) ]], error = "Exception: arg 2 expect boolean, got number\n  at Probe.Bool" },
    { "bool of a missing slot", [[ return P:Bool() ]], error = "Exception: arg 2 expect boolean, got no value\n  at Probe.Bool" },
    { "bool of false", [[ return P:Bool(false) ]], results = { false } },
    -- the nullable string
    { "string of a number", [[ return P:Str(12) ]], results = { "12" } },
    { "string of true is null", [[ return P:Str(true) ]], results = { n = 1, nil } },
    { "string of a table is null", [[ return P:Str({}) ]], results = { n = 1, nil } },
    { "string of a missing slot is null", [[ return P:Str() ]], results = { n = 1, nil } },
    { "an empty string stays empty", [[ return P:Str("") ]], results = { "" } },
    -- script functions and class arguments
    { "a missing function fails", [[ return P:FnIsNull() ]], error = "Exception: arg 2 expect function, got no value\n  at Probe.FnIsNull" },
    { "an explicit nil function is null", [[ return P:FnIsNull(nil) ]], results = { true } },
    { "a function", [[ return P:FnIsNull(f) ]], results = { false } },
    { "a missing object is null", [[ return P:ProbeIsNull() ]], results = { true } },
    { "an object of another class", [[ return P:ProbeIsNull(managed) ]], error = "Exception: arg 2 is not type of Probe\n  at Probe.ProbeIsNull" },
    { "a later slot's failure lets the function read before it go",
      [[
        local weak = setmetatable({}, { __mode = "k" })
        local h = function() end
        weak[h] = true
        local ok, e = pcall(P.FnThenBool, P, h, 5)
        h = nil
        ReleasePending()
        collectgarbage() collectgarbage()
        return ok, e, next(weak)
      ]], results = { false, "Exception: arg 3 expect boolean, got number\n  at Probe.FnThenBool", n = 3 } },
    -- results
    { "a uint32 above 2^31 arrives positive", [[ return P:Big() ]], results = { 2147483649 } },
    { "a destroyed engine object arrives as nil", [[ return P:Gone() ]], results = { n = 1, nil } },
    { "extra arguments are ignored", [[ return P:I32(5, 6, "seven") ]], results = { 5 } },
    { "nine arguments", [[ return P:Sum9(1, 2, 3, 4, 5, 6, 7, 8, 9) ]], results = { 45 } },
    -- self
    { "the dot syntax on an instance member", [[ return P.I32(5) ]], error = "Exception: arg 1 expect self, but get null\n  at Probe.I32" },
    { "an instance member read on the class table", [[ return Probe.I32 ]], results = { n = 1, nil } },
    -- overloads: by count (self is a slot) before self is read, then the first type match
    { "two values pick the two-value form", [[ return P:Pick(1, 2) ]], results = { "two" } },
    { "a number picks the first form", [[ return P:Pick(1) ]], results = { "int" } },
    { "a string", [[ return P:Pick("x") ]], results = { "string" } },
    { "nil takes the first reference-typed form", [[ return P:Pick(nil) ]], results = { "string" } },
    { "a function takes the script-function form before the delegate form", [[ return P:Pick(f) ]],
      results = { "function" } },
    { "no form fits: the exact text, without a kind", [[ return select(2, pcall(P.Pick, P, true)) ]],
      results = { "No matched override function to call" } },
    { "too many values fit no form", [[ return P:Pick(1, 2, 3) ]], error = "No matched override function to call" },
    { "the count decides before self is read", [[ return P.Pick(5, 1, 2) ]], error = "Exception: arg 1 expect self, but get null\n  at Probe.Pick" },
    -- the type test: a table matches every value type, numbers included
    { "a number and a table take the second form and fail its number read", [[ return Probe.Fly(5, {}) ]],
      error = "Exception: arg 2 expect number, got table\n  at Probe.Fly" },
    { "a vector and a number", [[ return Probe.Fly(OvyraEngine.Vector3(1, 2, 3), 4) ]], results = { "vector" } },
    { "two numbers", [[ return Probe.Fly(1, 2) ]], results = { "ids" } },
    { "a numeric string fits neither", [[ return Probe.Fly("1", 2) ]], error = "No matched override function to call" },
    { "a table reaches the vector form declared first", [[ return Probe.Zero({}) ]], error = "Exception: Invalid vector3 argument at 1\n  at Probe.Zero" },
    { "a vector", [[ return Probe.Zero(OvyraEngine.Vector3(0, 0, 0)) ]], results = { "vector" } },
    { "a number takes the float form", [[ return Probe.Zero(0.5) ]], results = { "float" } },
    { "a vector fourth takes the offset form", [[ return Probe.Model(go, 1, 2, OvyraEngine.Vector3(0, 1, 0)) ]],
      results = { "offset" } },
    { "a number fourth takes the scale form", [[ return Probe.Model(nil, 1, 2, 1.5) ]], results = { "scale" } },
    -- properties
    { "a field reads and writes", [[ P.hp = 7 return P.hp, Q.hp ]], results = { 7, 5 } },
    { "a field of the wrong type names arg 2", [[ P.hp = "many" ]], error = "Exception: arg 2 expect number, got string\n  at Probe.set_hp" },
    { "a static property of the wrong type names arg 2", [[ Probe.level = "x" ]],
      error = "Exception: arg 2 expect number, got string\n  at Probe.set_level", check = [[ return Probe.level == 1 ]] },
    { "a static property", [[ Probe.level = 3 return Probe.level ]], results = { 3 } },
    { "a read-only field", [[ P.id = 1 ]], error = "property id is read only", check = [[ return P.id == 7 ]] },
    { "assigning to an instance method's name is the script engine's error", [[ P.Fire = 1 ]],
      error = "attempt to index local 'entry' (a function value)", check = [[ return type(P.Fire) == "function" ]] },
    { "assigning to a static method's name changes nothing either", [[ Probe.Model = nil ]],
      error = "(a function value)", check = [[ return Probe.Model(nil, 1, 2, 1.5) == "scale" ]] },
    { "a write-only delegate field", [[ return P.onFire ]], error = "property onFire is write only" },
    { "a delegate field: f, then += g, then -= f leaves g",
      [[ P.onFire = f P.onFire = { "+=", g } P.onFire = { "-=", f } fired = {} P:Fire() return fired ]],
      results = { { "g" } } },
    { "nil clears a delegate field", [[ P.onFire = nil fired = {} P:Fire() return #fired ]], results = { 0 } },
    { "an assignment to an unknown name stores nothing",
      [[ P.nothing = 5 Probe.nothing = 5 return P.nothing, rawget(Probe, "nothing") ]], results = { n = 2, nil, nil } },
    -- classes
    { "a class table without a constructor", [[ return ProbeNoCtor() ]], error = "Exception: Can't new this object" },
    { "a class under Manager has no ToString", [[ return managed.ToString, managed:Answer() ]],
      results = { n = 2, nil, 42 } },
    { "a class without a parent has ToString", [[ return P.ToString ~= nil, P:ToString() == tostring(P) ]],
      results = { true, true } },
    { "the enumeration table holds exactly its values",
      [[ local t = {} for k, v in pairs(ProbeMood) do t[k] = v end return t ]],
      results = { { Calm = 0, Cross = 2, Wild = 11 } } },
    { "tostring of a class table is its qualified name", [[ return tostring(Probe) ]], results = { "Probe, OvyraGame" } },
    { "a handle equals itself without an operator", [[ return P == P ]], results = { true } },
    { "two handles without an equality operator", [[ return P == Q ]], error = "Exception: No eq operator" },
    -- failures
    -- the whole text: kind, message, and a trace line for each bound function left
    { "a member's exception as kind and message, then its trace line", [[ return select(2, pcall(P.Fail, P)) ]],
      results = { "InvalidOperationException: probe failed\n  at Probe.Fail" } },
    { "a reader's failure names the member it ended", [[ return select(2, pcall(P.I32, P, "3")) ]],
      results = { "Exception: arg 2 expect number, got string\n  at Probe.I32" } },
    { "a setter's failure names the property", [[ return select(2, pcall(function() Probe.level = "x" end)) ]],
      results = { "Exception: arg 2 expect number, got string\n  at Probe.set_level" } },
    { "a raw entry that throws", [[ return select(2, pcall(P.RawThrow, P)) ]],
      results = { "ArgumentException: raw probe failed\n  at Probe.RawThrow" } },
    { "the no-match text is bare", [[ return select(2, pcall(P.Pick, P, 1, 2, 3)) ]],
      results = { "No matched override function to call" } },
    -- a failure inside a script function that a bound call runs: its text has its own line
    -- only; a bound call that fails because of it gives that text as its message, then its
    -- own line, innermost first
    { "a callback's failure is logged with its own trace line, and the call goes on",
      [[ P.onFire = function() P:I32("x") end P:Fire() P.onFire = nil ]],
      log = "Exception: arg 2 expect number, got string\n  at Probe.I32\nstack traceback:" },
    { "a bound call failing because a script function it ran failed", [[
        local same = { __eq = function(a, b) return P:I32("x") end }
        local l = ListData()
        l:Add(setmetatable({}, same))
        return pcall(l.Contains, l, setmetatable({}, same))
      ]], results = { false, "Exception: Exception: arg 2 expect number, got string\n  at Probe.I32\n  at ListData.Contains" } },
    { "a raw entry's results after its flag", [[ return P:RawPair(1, 2) ]], results = { 3 } },
    { "a raw entry is on the instance side only", [[ return Probe.RawPair ]], results = { n = 1, nil } },
  },
}
