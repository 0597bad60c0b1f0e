-- What scripts see of ListData, a list of script tables: the very tables come back, and
-- the search members hand each table to the script's predicate.
return {
  setup = [[ a, b = { name = "a" }, { name = "b" } D = ListData() D:Add(a) D:Add(b) ]],
  cases = {
    { "the same table comes back", [[ return D:get_Item(0) == a, D:get_Item(1).name ]], results = { true, "b" } },
    { "a predicate sees each table", [[ return D:FindIndex(function(t) return t.name == "b" end) ]], results = { 1 } },
    { "a number is no table", [[ D:Add(5) ]], error = "arg 2 expect table, got number" },
    { "nil is a null item", [[ D:Add(nil) return D.Count, D:get_Item(2) ]], results = { 3, nil, n = 2 } },
  },
}
