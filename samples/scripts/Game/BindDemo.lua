-- What scripts reach of the bound classes, one section per area; each section logs what it
-- did, so the demo's log shows every step.
local Debug = OvyraEngine.Debug

local BindDemo = {}

-- The script API: Export2Lua's members, raw functions and properties.
local function ScriptApiSection()
  Debug.Log("bind demo: script API section")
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
