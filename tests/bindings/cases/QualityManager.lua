-- The quality manager: a level write runs the change callbacks only when the level changes,
-- stores the level before them and isolates each; a level without a record is accepted
-- while the two members that need its record refuse to run; the resolution width keeps 16
-- bits and never passes the screen's.
return {
  fixtures = { "prefs", "qualityRecords" },
  setup = [[
    q = LuaHelper.GetQualityManager()
    q:Setup()
    runs = {}
    a = function() runs[#runs + 1] = "a" end
    b = function() runs[#runs + 1] = "b" end
  ]],
  cases = {
    { "the class table gives nil", [[ return QualityManager() ]], results = { n = 1, nil } },
    { "the level and the level before are on handles only", [[ return QualityManager.level, QualityManager.Oldlevel ]],
      results = { n = 2, nil, nil } },
    { "the stored level is taken with the normal frame rate",
      [[ prefs.setInt("SETTING_QUALITY_LEVEL_NEW", 1) q:Init() return q.level, screen.fps() ]], results = { 1, 30 } },
    { "an unchanged level runs nothing and keeps the level before",
      [[ q.level = 3 local old = q.Oldlevel q:AddChangeCallback(a) q:AddChangeCallback(b) q.level = 3
         return #runs, q.Oldlevel == old ]], results = { 0, true } },
    { "3 to 2 runs each callback once, in order, and keeps 3 as the level before",
      [[ q.level = 2 return table.concat(runs, ","), q.Oldlevel, q.level, prefs.int("SETTING_QUALITY_LEVEL_NEW") ]],
      results = { "a,b", 3, 2, 2 } },
    { "the level before is read only", [[ q.Oldlevel = 1 ]], error = "property Oldlevel is read only",
      check = [[ return q.Oldlevel == 3 ]] },
    { "the same function added twice runs twice",
      [[ runs = {} q:AddChangeCallback(a) q.level = 1 return table.concat(runs, ",") ]], results = { "a,b,a" } },
    { "one remove leaves one of the two",
      [[ runs = {} q:RemoveChangeCallback(a) q.level = 2 return table.concat(runs, ",") ]], results = { "b,a" } },
    { "the table form's operation is ignored",
      [[ runs = {} q:RemoveChangeCallback(a) q:RemoveChangeCallback(b) q:AddChangeCallback({ "-=", a }) q.level = 3
         return table.concat(runs, ",") ]], results = { "a" },
      check = [[ q:RemoveChangeCallback(a) return true ]] },
    -- A script callback's failure is reported by the script error handler, as every
    -- script callback's is; the native ones' first failure is the write's (a C++ test).
    { "a failing script callback is reported; the level is stored and the others run",
      [[ last = 0 q:AddChangeCallback(function() error("first broke") end)
         q:AddChangeCallback(function() error("second broke") end)
         q:AddChangeCallback(function() last = last + 1 end)
         q.level = 1 ]], log = "second broke",
      check = [[ return q.level == 1 and last == 1 and prefs.int("SETTING_QUALITY_LEVEL_NEW") == 1 ]] },

    -- A level beyond the records.
    { "a level without a record is accepted", [[ pcall(function() q.level = 7 end) return q.level ]], results = { 7 } },
    { "the high frame rate needs the level's record",
      [[ q:SetHighFrameMode(true) ]], error = "no quality record for level 7",
      check = [[ return screen.fps() == 30 ]] },
    { "a switch that does not change looks nothing up", [[ q:SetHighFrameMode(false) return screen.fps() ]], results = { 30 } },
    { "the switch is required", [[ q:SetHighFrameMode() ]], error = "expect boolean" },

    -- The width, cut to 16 bits; 0 is the screen's own; never wider than the screen.
    { "width 0 is the screen's", [[ q:SetResolutionWidth(0) return screen.width() ]], results = { 1920 } },
    { "width 1280", [[ q:SetResolutionWidth(1280) return screen.width() ]], results = { 1280 } },
    { "width 66536 keeps 1000", [[ q:SetResolutionWidth(66536) return screen.width() ]], results = { 1000 } },
    { "width 70000 keeps 4464, past the screen's", [[ q:SetResolutionWidth(70000) return screen.width() ]], results = { 1920 } },
    { "a width given as text", [[ q:SetResolutionWidth("wide") ]], error = "expect number" },
  },
}
