-- What scripts see of ListInt: indexes from 0, 32-bit items, and the callables the search
-- and sort members take (a missing one is the argument-null failure, not a call of nil).
return {
  setup = [[ L = ListInt() L:Add(3) L:Add(1) L:Add(2) ]],
  cases = {
    { "Count after three adds", [[ return L.Count ]], results = { 3 } },
    { "items by index from 0", [[ return L:get_Item(0), L:get_Item(2) ]], results = { 3, 2 } },
    { "an index past the end fails", [[ return L:get_Item(3) ]], error = "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the collection.\n  at ListInt.get_Item" },
    { "a negative index fails", [[ return L:get_Item(-1) ]], error = "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the collection.\n  at ListInt.get_Item" },
    { "sorted by a comparison", [[ L:Sort(function(a, b) return a - b end) return L:get_Item(0), L:get_Item(1), L:get_Item(2) ]],
      results = { 1, 2, 3 } },
    { "the first match of a predicate", [[ return L:Find(function(v) return v > 1 end) ]], results = { 2 } },
    { "no predicate", [[ return L:Find(nil) ]], error = "ArgumentNullException: Value cannot be null.\nParameter name: match\n  at ListInt.Find" },
    { "a nil comparison", [[ L:Sort(nil) ]], error = "ArgumentNullException: Value cannot be null.\nParameter name: comparison\n  at ListInt.Sort" },
    { "a missing comparison is no callable", [[ L:Sort() ]], error = "Exception: expect valid Delegate\n  at ListInt.Sort" },
    { "a missing value's index", [[ return L:IndexOf(42) ]], results = { -1 } },
    { "an item keeps the low 32 bits", [[ L:Add(2^32 + 5) return L:get_Item(3) ]], results = { 5 } },
    { "a numeric string is no number", [[ L:Add("7") ]], error = "Exception: arg 2 expect number, got string\n  at ListInt.Add" },
    { "Count is read only", [[ L.Count = 1 ]], error = "property Count is read only" },
    { "RemoveAll answers how many went", [[ return L:RemoveAll(function(v) return v >= 2 end), L.Count ]],
      results = { 3, 1 } },
    { "a member called with the dot needs its self", [[ return L.Contains(1) ]], error = "Exception: arg 1 expect self, but get null\n  at ListInt.Contains" },
  },
}
