-- What scripts see of ListData, a list of script tables: the very tables come back, and
-- the search members hand each table to the script's predicate.
return {
  setup = [[ a, b = { name = "a" }, { name = "b" } D = ListData() D:Add(a) D:Add(b) ]],
  cases = {
    { "the same table comes back", [[ return D:get_Item(0) == a, D:get_Item(1).name ]], results = { true, "b" } },
    { "a predicate sees each table", [[ return D:FindIndex(function(t) return t.name == "b" end) ]], results = { 1 } },
    { "a number is no table", [[ D:Add(5) ]], error = "Exception: arg 2 expect table, got number\n  at ListData.Add" },
    -- the search members compare as the script's ==: the very table (through whatever
    -- reference), or tables whose shared "__eq" says so
    { "the very table is found", [[ return D:Contains(a), D:IndexOf(b), D:IndexOf(D:get_Item(0)) ]],
      results = { true, 1, 0 } },
    { "a table with the same contents is another table", [[ return D:Contains({ name = "a" }), D:IndexOf({}) ]],
      results = { false, -1 } },
    { "Remove takes the very table out", [[ return D:Remove(a), D:Remove(a), D.Count, D:get_Item(0) == b ]],
      results = { true, false, 1, true }, check = [[ D:Insert(0, a) return D:IndexOf(a) == 0 ]] },
    { "tables equal by their shared __eq",
      [[ local same = { __eq = function(x, y) return x.name == y.name end }
         local E = ListData() E:Add(setmetatable({ name = "x" }, same)) E:Add(setmetatable({ name = "y" }, same))
         local y = setmetatable({ name = "y" }, same)
         return E:IndexOf(y), E:Contains(setmetatable({ name = "z" }, same)), E:Remove(y), E.Count ]],
      results = { 1, false, true, 1 } },
    { "an __eq only one side has is not consulted",
      [[ local E = ListData() E:Add({ name = "x" })
         return E:Contains(setmetatable({ name = "x" }, { __eq = function() return true end })) ]],
      results = { false } },
    { "an __eq that fails is the call's error",
      [[ local bad = { __eq = function() error("cannot compare") end }
         local E = ListData() E:Add(setmetatable({}, bad)) return E:Contains(setmetatable({}, bad)) ]],
      error = "Exception: an __eq that fails is the call's error:1: cannot compare\n  at ListData.Contains" },
    { "nil is a null item", [[ D:Add(nil) return D.Count, D:get_Item(2), D:IndexOf(nil) ]], results = { 3, nil, 2, n = 3 } },
  },
}
