-- The resource manager's loaders over a ready loader and one bundle: what each form hands
-- the script, in name order, nil in the place of a missing asset, every asset of the kind
-- for nil names.
return {
  fixtures = { "resources", "caseBundles" },
  setup = [[
    -- Runs the load with rec as the callback and steps frames (at most 300) until rec ran;
    -- answers the argument count and the arguments.
    function Loaded(load)
      local got
      local function rec(...) got = { n = select("#", ...), ... } end
      load(rec)
      for i = 1, 300 do if got then break end Frames(1) end
      if not got then error("the load never called back") end
      return got
    end
    -- The assets by single-name loads, to tell them apart by identity.
    KNOWN = {}
    for _, n in ipairs({ "a", "b" }) do KNOWN[n] = Loaded(function(f) rm:LoadPrefab("cases/ab", n, f) end)[1] end
    for _, n in ipairs({ "tex", "tex2", "sheet" }) do KNOWN[n] = Loaded(function(f) rm:LoadTexture("cases/ab", n, f) end)[1] end
    function Names(got)
      local t = {}
      for i = 1, got.n do
        t[i] = "?"
        if got[i] == nil then t[i] = "nil" end
        for name, asset in pairs(KNOWN) do if rawequal(got[i], asset) then t[i] = name end end
      end
      return table.concat(t, ",")
    end
  ]],
  cases = {
    { "a table of two names gives two arguments",
      [[ local got = Loaded(function(f) rm:LoadPrefab("cases/ab", { "a", "b" }, f) end) return got.n, Names(got) ]],
      results = { 2, "a,b" } },
    { "the names in their order", [[ return Names(Loaded(function(f) rm:LoadPrefab("cases/ab", { "b", "a" }, f) end)) ]],
      results = { "b,a" } },
    { "one name gives one argument",
      [[ local got = Loaded(function(f) rm:LoadPrefab("cases/ab", "a", f) end) return got.n, Names(got) ]],
      results = { 1, "a" } },
    { "nil names give every template of the bundle",
      [[ local got = Loaded(function(f) rm:LoadPrefab("cases/ab", nil, f) end) return got.n, Names(got) ]],
      results = { 2, "a,b" } },
    { "a missing name is nil in its place",
      [[ local got = Loaded(function(f) rm:LoadPrefab("cases/ab", { "a", "none", "b" }, f) end) return got.n, Names(got) ]],
      results = { 3, "a,nil,b" } },
    { "the templates arrive as handles", [[ local got = Loaded(function(f) rm:LoadPrefab("cases/ab", "b", f) end) return got[1] ]],
      results = { "<handle>" } },
    { "nil texture names give every texture, the atlas's too",
      [[ local got = Loaded(function(f) rm:LoadTexture("cases/ab", nil, f) end) return got.n, Names(got) ]],
      results = { 3, "tex,tex2,sheet" } },
    { "the clip loader's adapted function gets one array",
      [[ local got = Loaded(function(f) rm:LoadAnima("cases/ab", nil, f) end) return got.n, got[1].Length, type(got[1][1]) ]],
      results = { 1, 1, "userdata" } },
    { "an atlas gives one table by name, its sprites included",
      [[ local got = Loaded(function(f) rm:LoadAtlasPrefab("cases/ab", "sheet", f) end)
         local t = got[1] return got.n, type(t), t.sheet ~= nil, t.s1 ~= nil, t.s2 ~= nil ]],
      results = { 1, "table", true, true, true } },
    { "a bundle the list does not hold calls with no arguments",
      [[ return Loaded(function(f) rm:LoadPrefab("cases/none", { "a", "b" }, f) end).n ]], results = { 0 } },
    { "an adapted function held as the array callback gets one array of every template",
      [[ HELD = AsArrayAction(function(a) HEARD = a end) rm:LoadPrefab("cases/ab", nil, HELD)
         for i = 1, 300 do if HEARD then break end Frames(1) end return HEARD.Length ]], results = { 2 },
      check = [[ HELD, HEARD = nil, nil collectgarbage() return true ]] },
    { "a texture bundle the list does not hold calls with no arguments",
      [[ return Loaded(function(f) rm:LoadTexture("cases/none", nil, f) end).n ]], results = { 0 } },
    { "an atlas bundle the list does not hold calls with no arguments",
      [[ return Loaded(function(f) rm:LoadAtlasPrefab("cases/none", "sheet", f) end).n ]], results = { 0 } },
    { "the native array callback gets the array",
      [[ native = {} rm:LoadPrefab("cases/ab", { "a", "b" }, arrayCb) for i = 1, 300 do if #native > 0 then break end Frames(1) end
         return table.concat(native, ",") ]], results = { "array" } },
  },
}
