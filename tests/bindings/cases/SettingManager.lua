-- The stored settings: the two device queries on the class table and the rest on the
-- running manager, every write stored at once, the key prefix of the custom strings, the
-- read-only answers and the rules list that must be a list handle.
local function readOnly(name)
  return { name .. " is read only", "s." .. name .. " = 1", error = "property " .. name .. " is read only" }
end

return {
  fixtures = { "prefs" },
  setup = [[ s = LuaHelper.GetSettingManager() ]],
  cases = {
    { "the class table gives nil", [[ return SettingManager() ]], results = { n = 1, nil } },
    { "the device queries are on the class table only",
      [[ return type(SettingManager.getCpuName), type(SettingManager.getCpuBuildName), s.getCpuName, s.getCpuBuildName ]],
      results = { n = 4, "function", "function", nil, nil } },
    { "the instance members are not on the class table", [[ return SettingManager.GetStringValue, SettingManager.music_on ]],
      results = { n = 2, nil, nil } },
    { "the device queries answer a text or nil",
      [[ local a, b = SettingManager.getCpuName(), SettingManager.getCpuBuildName()
         return a == nil or type(a) == "string", b == nil or type(b) == "string" ]], results = { true, true } },
    { "no parent chain: none of the base object's members",
      [[ return s.ToString, s.GetHashCode, s.Equals, s.GetType ]], results = { n = 4, nil, nil, nil, nil } },
    readOnly("check_device_level"),
    readOnly("HasQualityLevel"),
    readOnly("HasPlayerNum"),
    { "a read-only write touches neither the manager nor the store",
      [[ pcall(function() s.HasPlayerNum = true end) return s.HasPlayerNum, prefs.has("SETTING_PLAYER_NUM") ]],
      results = { false, false } },
    { "the music switch is a boolean, not a number", [[ s.music_on = 1 ]], error = "expect boolean",
      check = [[ return s.music_on == true ]] },
    { "the music switch off stores 0 and mutes the music",
      [[ s.music_on = false return s.music_on, prefs.int("SETTING_MUSIC_ON"), LuaHelper.GetSoundManager():IsSoundMute(0) ]],
      results = { false, 0, true } },
    { "the effect switch off mutes the effects and not the music",
      [[ s.music_on = true s.effect_on = false local m = LuaHelper.GetSoundManager()
         return m:IsSoundMute(2), m:IsSoundMute(0) ]], results = { true, false } },
    { "a volume is stored and reaches the sound manager",
      [[ s.music_amount = 40 return s.music_amount, prefs.int("SETTING_MUSIC_AMOUNT"), LuaHelper.GetSoundManager():GetSoundVolume(0) ]],
      results = { 40, 40, 0.4 } },
    { "a stored player count is told", [[ s.player_num = 12 return s.player_num, s.HasPlayerNum ]], results = { 12, true } },
    { "the download network round trips through the store",
      [[ s.resource_download_network = 2 return s.resource_download_network, prefs.int("RESOURCE_DOWN_LOAD_NETWORK") ]],
      results = { 2, 2 } },

    -- The custom strings carry the "SETTING_" prefix; the plain read does not.
    { "a custom string reads back whatever the default",
      [[ s:SetCustomStringValue("k", "v") return s:GetCustomStringValue("k", "other") ]], results = { "v" } },
    { "the plain read finds it under the prefix", [[ return s:GetStringValue("SETTING_k") ]], results = { "v" } },
    { "the plain read of the bare key is empty", [[ return s:GetStringValue("k") ]], results = { "" } },
    { "the plain read of a bare key stored as such", [[ prefs.setStr("k", "plain") return s:GetStringValue("k") ]],
      results = { "plain" } },
    { "a key never stored gives the default", [[ return s:GetCustomStringValue("never", "dflt") ]], results = { "dflt" } },

    -- The screen's buttons.
    { "the buttons that do nothing",
      [[ s:OnClickShare() s:OnClickDevice() s:OnClickService() s:OnClickBillboard() s:OnClickLogout() ]] },
    { "changing role without a local player does nothing", [[ s:OnClickChangeRole() ]] },
    { "a member called with the dot needs its self", [[ s.OnClickShare() ]], error = "expect self, but get null" },

    -- The rules list: a list handle only, and nothing stored before the refusal.
    { "no rules list is refused and stores nothing",
      [[ prefs.setInt("SETTING_QUALITY_LEVEL_NEW", 1) prefs.setInt("CHECK_QUALITY_LEVEL", 1) prefs.setStr("QualityRule", "kept")
         s:BuildQualityLevel(nil) ]], error = "qualitys",
      check = [[ return prefs.int("SETTING_QUALITY_LEVEL_NEW") == 1 and prefs.int("CHECK_QUALITY_LEVEL") == 1
                        and prefs.str("QualityRule") == "kept" ]] },
    { "a script table is no rules list", [[ s:BuildQualityLevel({}) ]], error = "is not type of" },
    { "a handle of another class is no rules list", [[ s:BuildQualityLevel(s) ]], error = "is not type of",
      check = [[ return prefs.str("QualityRule") == "kept" ]] },
  },
}
