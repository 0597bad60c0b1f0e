-- One call of each area of the script API, each logging what it answered.
local Debug = OvyraEngine.Debug

local ScriptApiDemo = {}

function ScriptApiDemo.Run()
  local api = GlobalExport
  -- A configuration table as an object, and one row of it by its key.
  local globals = api.LoadCSVObject("configs/global.csv", "Name")
  local _, row = api.GetCSVRow(globals, "nMaxProcessNet")
  Debug.Log("script API: global row nMaxProcessNet has IntegerValue " .. tostring(row and row.IntegerValue))
  -- The server list's groups.
  local groups = api.GetGroupServers() or {}
  Debug.Log("script API: " .. #groups .. " server groups, the first with " ..
            (groups[1] and #groups[1].servers or 0) .. " servers")
  -- JSON text as a table.
  local j = api.JsonToLuaRec('{"name":"demo","level":3,"flags":{"pvp":true}}')
  Debug.Log(string.format("script API: JSON table name=%s level=%s pvp=%s", j.name, tostring(j.level),
                          tostring(j.flags.pvp)))
  -- An AES round trip with a key of the script's own (the build ships none).
  local key = "demo key of this script"
  local sealed = Export2Lua.EncryptAes("round trip", key)
  Debug.Log("script API: AES " .. sealed .. " opens to " .. Export2Lua.DecryptAes(sealed, key))
  -- The remote-call protocol's fingerprints, as the gate compares them.
  Debug.Log(string.format("script API: protocol fingerprints pack %08x unpack %08x", Export2Lua.GetPackKey(),
                          Export2Lua.GetUnpackKey()))
  -- Runtime, scene and device state.
  Debug.Log("script API: app " .. tostring(Export2Lua.GetVersion()) .. ", escaped " .. api.EscapeURL("a b&c") ..
            ", time of day 0 is " .. tostring(Export2Lua.GetSceneTimeName(0)) .. ", ping " ..
            Export2Lua.GetPingVal("127.0.0.1"))
  -- A tween the script drives.
  local v = 0
  local tween = OvyraEngine.Tweens.To(function() return v end, function(x) v = x end, 1, 0.5)
  tween:SetEase(5)
  tween:OnComplete(function() Debug.Log("script API: tween reached " .. v) end)
end

return ScriptApiDemo
