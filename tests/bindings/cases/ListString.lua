-- What scripts see of ListString, the list of strings the name-list members take.
return {
  setup = [[ S = ListString() S:Add("a") S:Add("b") ]],
  cases = {
    { "items by index", [[ return S:get_Item(1), S.Count ]], results = { "b", 2 } },
    { "a number item stores its text", [[ S:Add(5) return S:get_Item(2) ]], results = { "5" } },
    { "Contains and Remove", [[ return S:Contains("a"), S:Remove("a"), S:Contains("a") ]],
      results = { true, true, false } },
    { "Insert before an index", [[ S:Insert(0, "z") return S:get_Item(0) ]], results = { "z" } },
    { "an insert past the end fails", [[ S:Insert(99, "z") ]], error = "ArgumentOutOfRangeException: Index must be within the bounds of the List.\n  at ListString.Insert" },
    { "ToArray gives an array handle", [[ return S:ToArray() ]], results = { "<handle>" } },
    { "a list is its own object", [[ return S:Equals(S), S:Equals(ListString()) ]], results = { true, false } },
    -- the constructor's forms: none, a collection of strings, a capacity
    { "a copy of a list is its own list", [[ local c = ListString(S) c:Add("x") return c.Count, S.Count, c:get_Item(0) ]],
      results = { 4, 3, "z" } },
    { "a copy of an array of strings", [[ local c = ListString(S:ToArray()) return c.Count, c:get_Item(1), c.Capacity ]],
      results = { 3, "b", 3 } },
    { "a number is the room of an empty list", [[ local c = ListString(10) return c.Count, c.Capacity ]],
      results = { 0, 10 } },
    { "a negative room fails", [[ return select(2, pcall(function() return ListString(-1) end)) ]],
      results = { "ArgumentOutOfRangeException: Non-negative number required.\nParameter name: capacity\n  at ListString (constructor)" } },
    { "any other argument is no form", [[
        local texts = {}
        for _, make in ipairs({ function() return ListString("a") end, function() return ListString({}) end,
                                function() return ListString(nil) end, function() return ListString(true) end,
                                function() return ListString(ListInt()) end, function() return ListString(1, 2) end }) do
          local ok, e = pcall(make)
          texts[#texts + 1] = ok and "made" or e
        end
        return texts ]],
      results = { { "New object failed.", "New object failed.", "New object failed.", "New object failed.",
                    "New object failed.", "New object failed." } } },
    -- the room: grown from 4 by doubling, set by scripts, never below the count
    { "the room grows from 4 by doubling", [[
        local c, seen = ListString(), {}
        seen[1] = c.Capacity
        for i = 1, 5 do c:Add(tostring(i)) seen[#seen + 1] = c.Capacity end
        return seen ]],
      results = { { 0, 4, 4, 4, 4, 8 } } },
    { "the room is set and kept by Clear", [[ local c = ListString() c.Capacity = 32 c:Add("a") c:Clear() return c.Capacity ]],
      results = { 32 } },
    { "a room below the count fails", [[ S.Capacity = 1 ]], error = "ArgumentOutOfRangeException: capacity was less than the current size.\nParameter name: value\n  at ListString.set_Capacity",
      check = [[ return S.Capacity >= S.Count ]] },
  },
}
