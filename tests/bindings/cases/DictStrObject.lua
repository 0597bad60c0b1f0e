-- What scripts see of DictStrObject, a map from texts to engine objects.
return {
  setup = [[ M = DictStrObject() ]],
  cases = {
    { "a missing key", [[ return M:ContainsKey("x"), M.Count ]], results = { false, 0 } },
    { "a table is no engine object", [[ M:Add("t", {}) ]], error = "Exception: arg 3 is not type of Object\n  at DictStrObject.Add" },
    { "nil stores a null object", [[ M:Add("none", nil) return M:ContainsKey("none"), M:get_Item("none") ]],
      results = { true, nil, n = 2 } },
    { "a number key is read as its text", [[ M:Add(1, nil) return M:ContainsKey("1") ]], results = { true } },
    { "a missing key fails on read", [[ return M:get_Item("nowhere") ]], error = "KeyNotFoundException: The given key was not present in the dictionary.\n  at DictStrObject.get_Item" },
  },
}
