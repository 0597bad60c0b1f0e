-- The field session after the world tour, in Field01: the gate sends a scout and a boss
-- (script protocol 13, tools/gatesim/world.gatesim); the local player walks to the scout and
-- opens its dialogue, selects the boss and hits it until its bars have drained, walks to where
-- it fell and picks up its drops, then plays an effect and a short plot (configs/plot/plot_2.txt,
-- whose black screen shows a timed text) behind a fade. Once a second the target panel and
-- the fade are logged; `done` is called once, when the session has ended or its time is up.
--
--   require("FieldDemo").Run(function() ... end)

local Debug = OvyraEngine.Debug
local Vector3 = OvyraEngine.Vector3

local FieldDemo = {
  sceneId = 1002,
  npcId = 6,          -- configs/scene/sceneNpc.csv: the Field Scout at (78, 20)
  bossId = 2008,
  bossAt = { x = 84, z = 22 },
  hitMs = 400,
  effectId = 100,
  plotId = 2,
  fadeTime = 0.5,
  timeoutMs = 20000,
}

local function log(text) Debug.Log("field demo: " .. text) end
local function fail(text) Debug.LogError("field demo: " .. text) end

function FieldDemo.Run(done)
  local net = LuaHelper.GetNetManager()
  local NetDemo = require("NetDemo")
  if not (net and C2S) or NetDemo.closed then
    log("no gate login is running, nothing to do")
    if done then done() end
    return
  end
  local finished, timers = false, {}
  local request = PickDropRequest
  local function every(ms, f) timers[#timers + 1] = LuaTimer.Add(ms, ms, f) end
  local function finish(text)
    if finished then return end
    finished = true
    PickDropRequest = request
    for _, t in ipairs(timers) do LuaTimer.Delete(t) end
    log(text)
    if done then done() end
  end
  timers[#timers + 1] = LuaTimer.Add(FieldDemo.timeoutMs, function()
    fail("the session did not end within " .. FieldDemo.timeoutMs .. " ms")
    finish("session stopped")
  end)
  -- Once a second: what the target panel shows during the fight, what the fade shows while
  -- it covers the screen.
  local watching = nil
  every(1000, function()
    if watching == "panel" then log("target panel: " .. DemoStage.TargetPanel()) end
    if watching == "fade" then log("fade: " .. DemoStage.FadeShown()) end
    return true
  end)

  local dialogue, dialogueOpened = OpenNpcDialoguePanel, false
  OpenNpcDialoguePanel = function(npcId, ...)
    dialogueOpened = true
    log("wait action done: the dialogue of NPC " .. tostring(npcId) .. " opens")
    if dialogue then return dialogue(npcId, ...) end
  end
  -- The pick-up request of auto-fight's demo (script protocol 12), under this session's name
  -- while it lasts.
  PickDropRequest = function(id)
    log("picks up drop " .. tostring(id))
    C2S.PickDrop(net:GetConnId(), id)
  end

  -- The effect and the plot behind the fade; the fade lifts when the plot has ended.
  local function behindTheFade()
    log("the screen fades to black over " .. FieldDemo.fadeTime .. " s")
    watching = "fade"
    Export2Lua.FadeIn(FieldDemo.fadeTime, function()
      log("the screen is black; effect " .. FieldDemo.effectId .. " and plot " .. FieldDemo.plotId .. " start")
      local p = GlobalExport.GetPlayerPosition(false)
      Export2Lua.PlayEffectCommon(FieldDemo.effectId, false, nil, Vector3.New(p.x, p.y, p.z), 0, function()
        log("effect " .. FieldDemo.effectId .. " loaded")
      end)
      Export2Lua.PlayPlot(FieldDemo.plotId, function()
        log("plot " .. FieldDemo.plotId .. " finished; the fade lifts")
        Export2Lua.FadeOut(FieldDemo.fadeTime, function()
          log("fade: " .. DemoStage.FadeShown())
          finish("session done")
        end)
      end)
    end)
  end

  local function toTheDrops()
    local b = FieldDemo.bossAt
    log(string.format("the local player walks to the drops at (%d, %d)", b.x, b.z))
    Export2Lua.TrackScene(FieldDemo.sceneId, b.x, b.z, function()
      log(string.format("wait action done: reached (%d, %d)", b.x, b.z))
      LuaTimer.Add(1000, behindTheFade)
    end)
  end

  local function fightTheBoss()
    local id = FieldDemo.bossId
    Export2Lua.SetShowTargetHead(true)
    log("boss " .. id .. " selected, panel shown: " .. tostring(DemoStage.SelectTarget(id)))
    log("target panel: " .. DemoStage.TargetPanel())
    watching = "panel"
    local hits = 0
    every(FieldDemo.hitMs, function()
      if not DemoStage.ActorAlive(id) then
        log("boss " .. id .. " fell after " .. hits .. " hits")
        -- The last bar drains before the panel closes.
        LuaTimer.Add(1200, function()
          log("target panel: " .. DemoStage.TargetPanel())
          watching = nil
          toTheDrops()
        end)
        return false
      end
      if DemoStage.NormalAttack(id, 0) then hits = hits + 1 end
      return true
    end)
  end

  local function toTheScout()
    log("the local player tracks NPC " .. FieldDemo.npcId .. " and opens its dialogue")
    Export2Lua.TrackNpc(FieldDemo.npcId, true)
    local left = 40
    every(250, function()
      left = left - 1
      if dialogueOpened then
        fightTheBoss()
        return false
      end
      if left <= 0 then
        fail("NPC " .. FieldDemo.npcId .. " was never reached")
        fightTheBoss()
        return false
      end
      return true
    end)
  end

  Export2Lua.AddPackProtocol(13, "CallField", "I")
  C2S.CallField(net:GetConnId(), 1)
  log("asked the gate for the field's scout and boss")
  local tries = 40
  every(100, function()
    if DemoStage.ActorAlive(FieldDemo.bossId) then
      toTheScout()
      return false
    end
    tries = tries - 1
    if tries <= 0 then
      fail("boss " .. FieldDemo.bossId .. " never came")
      finish("session stopped")
      return false
    end
    return true
  end)
end

return FieldDemo
