-- What scripts see of DictIntStr: keys and values by their types, the missing key, and the
-- value TryGetValue hands back after its answer.
return {
  setup = [[ D = DictIntStr() D:Add(1, "one") D:Add(2, "two") ]],
  cases = {
    { "Count", [[ return D.Count ]], results = { 2 } },
    { "an item by its key", [[ return D:get_Item(2) ]], results = { "two" } },
    { "a missing key fails", [[ return D:get_Item(9) ]], error = "KeyNotFoundException: The given key was not present in the dictionary.\n  at DictIntStr.get_Item" },
    { "a key added twice fails", [[ D:Add(1, "again") ]], error = "ArgumentException: An item with the same key has already been added.\n  at DictIntStr.Add" },
    { "TryGetValue answers and hands the value back", [[ return D:TryGetValue(1) ]], results = { true, "one" } },
    { "TryGetValue of a missing key hands back an empty text", [[ return D:TryGetValue(9) ]], results = { false, "" } },
    { "set_Item replaces", [[ D:set_Item(1, "uno") return D:get_Item(1) ]], results = { "uno" } },
    { "a number value stores its text", [[ D:set_Item(3, 33) return D:get_Item(3) ]], results = { "33" } },
    { "Remove answers whether it was there", [[ return D:Remove(2), D:Remove(2), D:ContainsKey(2) ]],
      results = { true, false, false } },
    { "a string key is no number", [[ return D:ContainsKey("1") ]], error = "Exception: arg 2 expect number, got string\n  at DictIntStr.ContainsKey" },
  },
}
