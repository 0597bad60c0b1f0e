-- The start-up manager's class table: a manager made there is known to no scene object, so
-- the script gets nil, and nothing it could have made (a loading view, pools, caches) stays.
return {
  fixtures = { "objectCount" },
  cases = {
    { "the class table gives nil and leaves no scene object behind",
      [[ local before = ObjectCount() local a, b = GameManager(), GameManager(1, "x") collectgarbage()
         return a, b, ObjectCount() - before ]], results = { n = 3, nil, nil, 0 } },
    { "the running manager stays the one scripts reach",
      [[ GameManager() local g = LuaHelper.GetGameManager() return g ~= nil, g:GetTexture("no/bundle") ]],
      results = { n = 2, true, nil } },
  },
}
