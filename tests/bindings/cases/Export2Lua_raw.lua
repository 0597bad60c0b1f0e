-- Export2Lua with a local player: its raw functions through an object, where the first
-- raw result is taken as the success flag, beside the same functions through
-- "GlobalExport", where their results arrive unchanged; a picture from the sample server;
-- narrowing seen on the player and its bubbles and tips; the handlers kept for later.
return {
  fixtures = { "localPlayer", "export2lua", "http" },
  setup = [[
    O = Export2Lua()
    HEROES = GlobalExport.LoadCSVObject("configs/herosample.csv", "nId")
  ]],
  cases = {
    { "calling the class table makes an object", [[ return type(O) ]], results = { "userdata" } },
    { "a raw name on the class table is nil", [[ return Export2Lua.GetBuffList, Export2Lua.SetSkillReleaseSlot ]],
      results = { n = 2, nil, nil } },
    { "a raw name on an object is a function", [[ return O.GetBuffList ]], results = { "<function>" } },

    -- Raw results through the object and through GlobalExport.
    { "SetSkillReleaseSlot with the dot syntax updates the slots, then fails", [[ O.SetSkillReleaseSlot({ 7, 8, 9 }) ]],
      error = "assertion failed!", check = [[ local s = E2L.ReleaseSlots() return #s == 3 and s[1] == 7 and s[3] == 9 ]] },
    { "SetSkillReleaseSlot through GlobalExport returns nothing",
      [[ return select("#", GlobalExport.SetSkillReleaseSlot({ 4 })) ]], results = { 0 },
      check = [[ local s = E2L.ReleaseSlots() return #s == 1 and s[1] == 4 ]] },
    { "GetLeftTopPos through the object gives y alone", [[ return select("#", O.GetLeftTopPos(RECT)) ]], results = { 1 } },
    { "GetLeftTopPos through GlobalExport gives x and y", [[ return select("#", GlobalExport.GetLeftTopPos(RECT)) ]],
      results = { 2 } },
    { "GetLeftTopPos's one result through the object is GlobalExport's second",
      [[ local _, y = GlobalExport.GetLeftTopPos(RECT) return O.GetLeftTopPos(RECT) == y ]], results = { true } },
    { "CheckPermissionState granted gives nothing",
      [[ E2L.AnswerPermission(0) return select("#", O.CheckPermissionState("android.permission.CAMERA")) ]], results = { 0 } },
    { "CheckPermissionState refused fails",
      [[ E2L.AnswerPermission(-1) O.CheckPermissionState("android.permission.CAMERA") ]], error = "assertion failed!" },
    { "CheckPermissionState through GlobalExport gives the answer",
      [[ E2L.AnswerPermission(-1) return GlobalExport.CheckPermissionState("android.permission.CAMERA") ]],
      results = { false } },
    { "GetCSVRow through GlobalExport gives the flag and the row",
      [[ local ok, row = GlobalExport.GetCSVRow(HEROES, 1002) return ok, row.sName, row.fSpeed, row.bElite ]],
      results = { true, "Ash, the Grey", 2.25, false } },
    { "GetCSVRow leaves the commented column out",
      [[ local _, row = GlobalExport.GetCSVRow(HEROES, 1001) return row.sNote ]], results = { n = 1, nil } },
    { "GetCSVRow reads a Boolean written as a number", [[ local _, row = GlobalExport.GetCSVRow(HEROES, 1003) return row.bElite ]],
      results = { true } },
    { "GetCSVRow through the object gives the row alone", [[ return O.GetCSVRow(HEROES, 1001).sName ]], results = { "Warden" } },
    { "GetCSVRow with the colon syntax logs and fails", [[ O:GetCSVRow(HEROES, 1001) ]], error = "assertion failed!",
      log = "GetCSVRow error" },
    { "a string key table", [[ local t = GlobalExport.LoadCSVObject("configs/herosample.csv", "sName")
                               local ok, row = GlobalExport.GetCSVRow(t, "Ember") return ok, row.nId ]],
      results = { true, 1003 } },
    { "a float key table", [[ local t = GlobalExport.LoadCSVObject("configs/herosample.csv", "fSpeed")
                              local ok, row = GlobalExport.GetCSVRow(t, 0.5) return ok, row.nId ]],
      results = { true, 1003 } },
    { "EscapeURL through the object gives nothing", [[ return select("#", O.EscapeURL("a b")) ]], results = { 0 } },
    { "EscapeURL through GlobalExport", [[ return GlobalExport.EscapeURL("a b") ]], results = { "a+b" } },
    { "JsonToLua of no object fails through the object", [[ O.JsonToLua("[1]") ]], error = "assertion failed!" },
    { "AFRigLog of false fails through the object", [[ O.AFRigLog(false) ]], error = "assertion failed!" },
    { "AFRigLog through GlobalExport gives its last argument", [[ return GlobalExport.AFRigLog(1, "x") ]], results = { "x" } },
    { "SetMiniGameInnerState puts its flag first itself", [[ return select("#", O.SetMiniGameInnerState(1)) ]],
      results = { 0 } },
    { "LoadPicFromURL through the object: the server's picture reaches the function",
      [[ local pic
         local n = select("#", O.LoadPicFromURL(HttpOrigin .. "/pics/pixel.png", function(t) pic = t end))
         assert(E2L.FrameUntil(function() return pic ~= nil end), "no picture within the bound")
         return n, E2L.PicSize(pic) ]],
      results = { 0, 1, 1 } },
    { "LoadPicFromURL through GlobalExport: a missing picture is logged and calls nothing",
      [[ local called = false
         local r = GlobalExport.LoadPicFromURL(HttpOrigin .. "/pics/none.png", function() called = true end)
         assert(E2L.FrameUntil(function() return E2L.Logged("LoadPicFromURL FAIL") end), "no failure within the bound")
         return r, called ]],
      results = { true, false }, log = "LoadPicFromURL FAIL HTTP/1.1 404" },

    -- Narrowing seen on the local player.
    { "SetNewLevel 65537 passes level 1", [[ Export2Lua.SetNewLevel(65537) return E2L.Level() ]], results = { 1 } },
    { "ShowPlayerExp tips the integer part", [[ E2L.ExpTips() Export2Lua.ShowPlayerExp(2.7) Export2Lua.ShowPlayerExp(-2.7)
                                                 return E2L.ExpTips() ]],
      results = { { 2, -2 } } },
    { "ActorSay keeps a byte of the count and 16 bits of the voice",
      [[ Export2Lua.ActorSay(9001, "hi", 2.5, 1, 300, 65537) return E2L.Talk(9001) ]],
      results = { "hi", 43, 1 } },  -- 300 is 44 displays: 43 after this one
    { "StartFish 256 fishes with value 0",
      [[ function CheckCanFish() return true end
         CBattleModule = { OnFish = function(v) FISHED = v end }
         Export2Lua.StartFish(256) return FISHED ]],
      results = { 0 } },
    { "SetName with a local player", [[ return Export2Lua.SetName("Ann") ]], results = {} },

    -- Handlers kept for later: added, or replaced.
    { "RegisteVoiceRecordBegin twice is called twice",
      [[ N = 0 local f = function() N = N + 1 end
         Export2Lua.RegisteVoiceRecordBegin(f) Export2Lua.RegisteVoiceRecordBegin(f)
         Export2Lua.LaunchRecord(5) Export2Lua.StopRecord(true) return N ]], results = { 2 } },
    { "RegisteAutoFight twice keeps only the second",
      [[ A, B = 0, 0 Export2Lua.RegisteAutoFight(function() A = A + 1 end)
         Export2Lua.RegisteAutoFight(function(on) if on then B = B + 1 end end)
         E2L.SwitchAutoFight(true) return A, B ]], results = { 0, 1 } },
  },
}
