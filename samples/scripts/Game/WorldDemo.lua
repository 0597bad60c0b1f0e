-- The world tour after the login: the switch into the sample scene City01 through the bound
-- resource manager, the ready notice that hands the scene to the world, and the welcome plot
-- (configs/plot/plot_1.txt) played to its end, then the local player's walk up to the
-- terrace, which leads through the jump trigger 6 (configs/scene/sceneTrigger.csv). Every
-- step is logged; `done` is called once, when the walk has ended or the tour's time is up.
--
--   require("WorldDemo").Run(function() ... end)

local Debug = OvyraEngine.Debug

-- The plot's script hooks and the globals the local player and its triggers call, each
-- logging its calls.
require("PlotLua")
require("DupModule")
LocalPlayerCallsEcho = true
require("LocalPlayerCalls")

local WorldDemo = {}

WorldDemo.sceneBundle = "Scene/City01.scene"
WorldDemo.sceneId = 1001      -- configs/scene/scene.csv
WorldDemo.configId = 1        -- the alone areas of configs/block/City01/1.area_alone
WorldDemo.arrival = { x = 48, z = 24 }
WorldDemo.plotId = 1
WorldDemo.terrace = { x = 53, z = 11 }
-- After the walk the player's own input has this long (the demo's input track plays then).
WorldDemo.lingerMs = 1000
WorldDemo.timeoutMs = 8000

local function log(text) Debug.Log("world demo: " .. text) end
local function fail(text) Debug.LogError("world demo: " .. text) end

function WorldDemo.Run(done)
  local finished, timer = false, nil
  local function finish(text)
    if finished then return end
    finished = true
    if timer then LuaTimer.Delete(timer) end
    log(text)
    if done then done() end
  end
  timer = LuaTimer.Add(WorldDemo.timeoutMs, function()
    timer = nil
    fail("the tour did not end within " .. WorldDemo.timeoutMs .. " ms")
    finish("tour stopped")
  end)

  local rm = LuaHelper.GetResManager()
  if not rm then
    fail("there is no resource manager")
    finish("tour stopped")
    return
  end
  local a = WorldDemo.arrival
  log(string.format("switching to City01 at (%d, %d)", a.x, a.z))
  rm:LoadScene(WorldDemo.sceneBundle, WorldDemo.configId, "City01", "City01", a.x, a.z,
    function(loaded, sameScene)
      if not loaded then
        fail("City01 did not load")
        finish("tour stopped")
        return
      end
      log(string.format("entered City01 (same scene: %s)", tostring(sameScene)))
      Export2Lua.OnSceneReady(0, WorldDemo.sceneId, a.x, a.z)
      log("plot " .. WorldDemo.plotId .. " starts")
      Export2Lua.PlayPlot(WorldDemo.plotId, function()
        log("plot " .. WorldDemo.plotId .. " finished")
        local t = WorldDemo.terrace
        log(string.format("the local player walks to the terrace at (%d, %d)", t.x, t.z))
        Export2Lua.PathTo(WorldDemo.sceneId, t.x, t.z, 0, function()
          log(string.format("the local player reached (%d, %d)", t.x, t.z))
          LuaTimer.Add(WorldDemo.lingerMs, function() finish("tour done") end)
        end)
      end)
    end,
    function(progress)
      -- 0.9: the scene is loaded and the parts round the arrival are placed.
      if progress == 0.9 then log("the parts round the arrival are ready") end
    end)
end

return WorldDemo
