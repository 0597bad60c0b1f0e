-- What scripts see of ListString, the list of strings the name-list members take.
return {
  setup = [[ S = ListString() S:Add("a") S:Add("b") ]],
  cases = {
    { "items by index", [[ return S:get_Item(1), S.Count ]], results = { "b", 2 } },
    { "a number item stores its text", [[ S:Add(5) return S:get_Item(2) ]], results = { "5" } },
    { "Contains and Remove", [[ return S:Contains("a"), S:Remove("a"), S:Contains("a") ]],
      results = { true, true, false } },
    { "Insert before an index", [[ S:Insert(0, "z") return S:get_Item(0) ]], results = { "z" } },
    { "an insert past the end fails", [[ S:Insert(99, "z") ]], error = "ArgumentOutOfRangeException" },
    { "ToArray gives an array handle", [[ return S:ToArray() ]], results = { "<handle>" } },
    { "a list is its own object", [[ return S:Equals(S), S:Equals(ListString()) ]], results = { true, false } },
  },
}
