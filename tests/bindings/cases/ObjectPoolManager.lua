-- Named pools of scene-object copies: a pool never grows past what it made, hands each copy
-- to one taker at a time (a second release of a free copy is ignored), and a pool without a
-- name makes nothing.
return {
  fixtures = { "managers", "objectCount" },
  setup = [[ tpl = OvyraEngine.GameObject("Tip") ]],
  cases = {
    { "the class table gives nil", [[ return ObjectPoolManager() ]], results = { n = 1, nil } },
    { "a pool is a handle, found again by its name",
      [[ p = pools:CreatePool("tips", 2, 9, tpl) return type(p), rawequal(p, pools:GetPool("tips")) ]],
      results = { "userdata", true } },
    { "two takers get two copies",
      [[ x = pools:Get("tips") y = pools:Get("tips") return x ~= nil, y ~= nil, rawequal(x, y) ]],
      results = { true, true, false } },
    { "an empty pool gives nil and makes no copy, whatever its maximum",
      [[ local before = ObjectCount() return pools:Get("tips"), ObjectCount() - before ]], results = { n = 2, nil, 0 },
      log = "No object available & cannot grow pool: tips" },
    { "the manager warns too", [[ return pools:Get("tips") ]], results = { n = 1, nil },
      log = "No object available in pool. Consider setting fixedSize to false.: tips" },
    { "a released copy is the next one handed out",
      [[ pools:Release("tips", x) return rawequal(pools:Get("tips"), x) ]], results = { true } },
    { "a second release of a free copy is ignored",
      [[ pools:Release("tips", x) pools:Release("tips", x) return rawequal(pools:Get("tips"), x), pools:Get("tips") ]],
      results = { n = 2, true, nil }, log = "is free already; the second release is ignored" },
    { "a name without a pool gives nil", [[ return pools:Get("none"), pools:GetPool("none") ]], results = { n = 2, nil, nil },
      log = "Invalid pool name specified: none" },
    { "a release to a name without a pool succeeds", [[ pools:Release("none", x) ]], log = "No pool available with name: none" },
    { "a nil copy released to a pool that exists", [[ pools:Release("tips", nil) ]], error = "Object reference not set" },
    { "a nil name is refused by every member",
      [[ local r = {}
         for _, f in ipairs({ function() pools:Get(nil) end, function() pools:GetPool(nil) end,
                              function() pools:Release(nil, x) end }) do
           local ok, e = pcall(f) r[#r + 1] = not ok and tostring(e):find("key", 1, true) ~= nil
         end
         return unpack(r) ]], results = { true, true, true } },
    { "a pool without a name is refused and makes no copies", [[ before = ObjectCount() pools:CreatePool(nil, 3, 3, tpl) ]],
      error = "key", check = [[ return ObjectCount() == before ]] },
    { "the same pool with a name makes its root and copies", [[ local before = ObjectCount() pools:CreatePool("one", 1, 1, tpl)
         return ObjectCount() - before > 0 ]], results = { true } },
  },
}
