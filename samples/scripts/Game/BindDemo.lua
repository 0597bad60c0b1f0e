-- What scripts reach of the bound classes, one section per area; each section logs what it
-- did, so the demo's log shows every step.
local Debug = OvyraEngine.Debug

local BindDemo = {}

-- The script API: Export2Lua's members, raw functions and properties.
local function ScriptApiSection()
  -- An object reaches the raw functions; through it the first raw result is the flag.
  local api = Export2Lua()
  local viaGlobal = GlobalExport.EscapeURL("bind demo")
  local ok = pcall(api.AFRigLog, true)
  Debug.Log("bind demo: EscapeURL through GlobalExport gives " .. tostring(viaGlobal) ..
            ", AFRigLog through an object " .. (ok and "succeeds with no value" or "fails"))
  Debug.Log("bind demo: smapShow is " .. tostring(Export2Lua.smapShow))
  -- The key comes from the build settings: used, never shown.
  local key = Export2Lua.AesKey
  if key then
    local text = "bind demo text"
    local back = Export2Lua.DecryptAes(Export2Lua.EncryptAes(text, key), key)
    Debug.Log("bind demo: AES round trip " .. (back == text and "gives the text back" or "differs"))
  else
    Debug.Log("bind demo: no AES key in the build settings")
  end
  local heroes = GlobalExport.LoadCSVObject("configs/herosample.csv", "nId")
  local found, row = GlobalExport.GetCSVRow(heroes, 1002)
  Debug.Log("bind demo: CSV row 1002 " .. tostring(found) .. ", " .. tostring(row and row.sName))
  Export2Lua.TrackNpc(1)
  Debug.Log("bind demo: TrackNpc(1) asked")
end




-- The managers and utilities.
local function ManagersSection()
  Debug.Log("bind demo: managers section")
end




-- Util and its extension methods on engine types.
local function UtilSection()
  Debug.Log("bind demo: util section")
end




-- The UI components.
local function UiComponentsSection()
  Debug.Log("bind demo: UI components section")
end




-- The map and model components.
local function MapModelSection()
  Debug.Log("bind demo: map and model section")
end




function BindDemo.Run()
  ScriptApiSection()
  ManagersSection()
  UtilSection()
  UiComponentsSection()
  MapModelSection()
end

return BindDemo
