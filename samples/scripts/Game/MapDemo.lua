-- The map panel once the local player stands in the world scene: opens the scene's map,
-- logs where its arrow shows the player, clicks the map and logs the walk the click became,
-- then calls `done` once the arrow has followed the walk for a while.
--
--   require("MapDemo").Run(1001, function() ... end)

local Debug = OvyraEngine.Debug

local MapDemo = {click = {40, 30}, followMs = 1000}

local function log(text) Debug.Log("map demo: " .. text) end

function MapDemo.Run(sceneId, done)
  local function finish()
    if done then done() end
  end
  if not DemoStage.OpenMap(sceneId) then
    log("scene " .. sceneId .. " has no map")
    finish()
    return
  end
  log("map of scene " .. sceneId .. " opened")
  log("the arrow is at " .. DemoStage.MapArrow())
  log("a click at (" .. MapDemo.click[1] .. ", " .. MapDemo.click[2] .. "): " ..
      DemoStage.ClickMap(MapDemo.click[1], MapDemo.click[2]))
  LuaTimer.Add(MapDemo.followMs, function()
    log(MapDemo.followMs .. " ms later the arrow is at " .. DemoStage.MapArrow())
    finish()
  end)
end

return MapDemo
