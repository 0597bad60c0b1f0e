-- The world tour after the login: the switch into the sample scene City01 through the bound
-- resource manager, the ready notice that hands the scene to the world, and the welcome plot
-- (configs/plot/plot_1.txt) played to its end. Then a tap on the ground (the demo's input
-- track) walks the player; the map panel opens and its click walks it again; a path leads up
-- to the terrace through the jump trigger 6 (configs/scene/sceneTrigger.csv) and on to the
-- terrace's gate into Field01, where the gate moves the player and the path ends. Every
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

-- The scenes of configs/scene/scene.csv the tour enters, with their level bundles.
WorldDemo.scenes = {
  [1001] = {name = "City01", bundle = "Scene/City01.scene"},
  [1002] = {name = "Field01", bundle = "Scene/Field01.scene"},
}
WorldDemo.sceneId = 1001
WorldDemo.configId = 1        -- the alone areas of configs/block/<scene>/1.area_alone
WorldDemo.arrival = { x = 48, z = 24 }
WorldDemo.plotId = 1
-- How long the tap's walk has before the tour goes on.
WorldDemo.tapWalkMs = 2500
WorldDemo.terrace = { x = 53, z = 11 }
-- Behind the terrace's gate (configs/scene/sceneGate.csv), in the second scene: 30 units
-- east of where the gate puts the player, one streamed column on.
WorldDemo.field = { sceneId = 1002, x = 70, z = 20 }
-- After the walk the player's own input has this long (the demo's input track plays then):
-- long enough for the field's first column, left 30 units behind, to be released.
WorldDemo.lingerMs = 11000
WorldDemo.timeoutMs = 32000

local function log(text) Debug.Log("world demo: " .. text) end
local function fail(text) Debug.LogError("world demo: " .. text) end

-- Switches into a scene at (x, z) and hands it to the world; then(true) once it is ready.
local function enter(sceneId, x, z, thenDo)
  local scene = WorldDemo.scenes[sceneId]
  local rm = LuaHelper.GetResManager()
  if not scene or not rm then
    fail("cannot switch to scene " .. tostring(sceneId))
    thenDo(false)
    return
  end
  log(string.format("switching to %s at (%d, %d)", scene.name, x, z))
  rm:LoadScene(scene.bundle, WorldDemo.configId, scene.name, scene.name, x, z,
    function(loaded, sameScene)
      if not loaded then
        fail(scene.name .. " did not load")
        thenDo(false)
        return
      end
      log(string.format("entered %s (same scene: %s)", scene.name, tostring(sameScene)))
      Export2Lua.OnSceneReady(0, sceneId, x, z)
      thenDo(true)
    end,
    function(progress)
      -- 0.9: the scene is loaded and the parts round the arrival are placed.
      if progress == 0.9 then log("the parts round the arrival are ready") end
    end)
end

function WorldDemo.Run(done)
  local NetDemo = require("NetDemo")
  local finished, timer = false, nil
  local function finish(text)
    if finished then return end
    finished = true
    NetDemo.onNotice = nil
    if timer then LuaTimer.Delete(timer) end
    log(text)
    if done then done() end
  end
  local function stop(why)
    fail(why)
    finish("tour stopped")
  end
  timer = LuaTimer.Add(WorldDemo.timeoutMs, function()
    timer = nil
    stop("the tour did not end within " .. WorldDemo.timeoutMs .. " ms")
  end)

  -- The gate moves a player who reached it: "enter scene <id> at <x> <z>".
  local f = WorldDemo.field
  local walkToTheField
  NetDemo.onNotice = function(text)
    local id, x, z = string.match(text, "^enter scene (%d+) at (%d+) (%d+)$")
    if not id then return end
    id, x, z = tonumber(id), tonumber(x), tonumber(z)
    enter(id, x, z, function(ok)
      if not ok then return stop("the gate's scene did not load") end
      -- The switch ends the path at the gate; the walk goes on to its place in this scene.
      if id == f.sceneId then walkToTheField() end
    end)
  end

  walkToTheField = function()
    Export2Lua.PathTo(f.sceneId, f.x, f.z, 0, function()
      log(string.format("the local player reached (%d, %d) in scene %d", f.x, f.z, f.sceneId))
      LuaTimer.Add(WorldDemo.lingerMs, function() finish("tour done") end)
    end)
  end

  local function toTheField()
    log(string.format("the local player walks to (%d, %d) in scene %d, through the gate", f.x, f.z, f.sceneId))
    walkToTheField()
  end

  local function toTheTerrace()
    local t = WorldDemo.terrace
    log(string.format("the local player walks to the terrace at (%d, %d)", t.x, t.z))
    Export2Lua.PathTo(WorldDemo.sceneId, t.x, t.z, 0, function()
      log(string.format("the local player reached (%d, %d)", t.x, t.z))
      toTheField()
    end)
  end

  local a = WorldDemo.arrival
  enter(WorldDemo.sceneId, a.x, a.z, function(ok)
    if not ok then return stop("City01 did not load") end
    -- The first area's music, as an area change plays it (configs/scene/sceneAreaProps.csv).
    log("the music of area 101: " .. DemoStage.PlayAreaMusic(101))
    log("plot " .. WorldDemo.plotId .. " starts")
    Export2Lua.PlayPlot(WorldDemo.plotId, function()
      log("plot " .. WorldDemo.plotId .. " finished")
      log("waiting for a tap on the ground")
      LuaTimer.Add(WorldDemo.tapWalkMs, function()
        log("after the tap the local player stands at " .. DemoStage.LocalPlayerAt())
        require("MapDemo").Run(WorldDemo.sceneId, function()
          -- The way up leads from the quay below the terrace.
          log(string.format("the local player walks back to the quay at (%d, %d)", a.x, a.z))
          Export2Lua.PathTo(WorldDemo.sceneId, a.x, a.z, 0, toTheTerrace)
        end)
      end)
    end)
  end)
end

return WorldDemo
