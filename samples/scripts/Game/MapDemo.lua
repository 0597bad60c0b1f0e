-- The map panel once the local player is in the world: opens the sample scene's map, logs
-- where its arrow shows the player, clicks the map and logs the walk the click became.
--
--   require("MapDemo").Run()

local Debug = OvyraEngine.Debug

local MapDemo = {sceneId = 1001, player = 1001, click = {40, 30}, pollMs = 200, tries = 40}

local function log(text) Debug.Log("map demo: " .. text) end

function MapDemo.Run()
  local left = MapDemo.tries
  LuaTimer.Add(MapDemo.pollMs, MapDemo.pollMs, function()
    left = left - 1
    if not DemoStage.ActorAlive(MapDemo.player) then return left > 0 end
    if not DemoStage.OpenMap(MapDemo.sceneId) then
      log("scene " .. MapDemo.sceneId .. " has no map")
      return false
    end
    log("map of scene " .. MapDemo.sceneId .. " opened")
    LuaTimer.Add(100, function()
      log("the arrow is at " .. DemoStage.MapArrow())
      log("a click at (" .. MapDemo.click[1] .. ", " .. MapDemo.click[2] .. "): " ..
          DemoStage.ClickMap(MapDemo.click[1], MapDemo.click[2]))
      LuaTimer.Add(500, function() log("half a second later the arrow is at " .. DemoStage.MapArrow()) end)
    end)
    return false
  end)
end

return MapDemo
