-- The UI over the world: once the field session's scout and boss are there (titles and
-- tips are placed through the field scene's main camera), the scout says a line again and
-- again, hits on the boss raise damage, critical and heal tips with their digits, and a
-- ring chart and a sprite player stand beside them. Once a second the log shows where the
-- head titles stand on the screen with their names, HP bars and title effects (a player
-- of title 7 walks by), the bubble, the live tips with their digit sprites and the sprite
-- player's frame.
--
--   require("UIDemo").Run()   -- after require("NetDemo").Run()

local Debug = OvyraEngine.Debug
local Vector3 = OvyraEngine.Vector3

-- The scout and the boss the field session asks the gate for; the poll covers the login,
-- the world tour and the way into Field01.
local UIDemo = {speaker = 4202, target = 2008, pollMs = 100, tries = 900, reports = 5}

local function log(text) Debug.Log("ui demo: " .. text) end

-- Damage, a critical hit and a heal over the boss (over the speaker once it has fallen),
-- rising from where it stands.
local function hits(speaker)
  local id = DemoStage.ActorAlive(UIDemo.target) and UIDemo.target or speaker
  local at = Export2Lua.GetActorPos(id)
  local up = Vector3.New(0, 1, 0)
  local tips = {
    {FloatTipType.eNum, 128, NumTextType.eYellow},
    {FloatTipType.eBaoji, 512, NumTextType.eDeepYellow},
    {FloatTipType.eRecover, 64, NumTextType.eGreen},
  }
  for _, t in ipairs(tips) do
    if not FloatTip.Show(t[1], at, up, t[2], t[3], true, 1) then log("tip " .. t[2] .. " not shown") end
  end
end

local function report(id, left)
  log("titles: " .. DemoStage.HeadTitleReport())
  log("bubble: " .. DemoStage.BubbleReport(id))
  log("tips: " .. DemoStage.TipReport())
  log("sprite player: " .. DemoStage.SpritePlayerFrame())
  -- The session's end takes the actors away with the connection.
  if left > 1 and DemoStage.ActorAlive(id) then
    hits(id)
    LuaTimer.Add(1000, function() report(id, left - 1) end)
  end
end

function UIDemo.Run(id)
  id = id or UIDemo.speaker
  local left = UIDemo.tries
  LuaTimer.Add(UIDemo.pollMs, UIDemo.pollMs, function()
    if DemoStage.ActorAlive(id) and DemoStage.HasMainCamera() then
      -- Two seconds a display, a second's pause between, for ever (count 0).
      Export2Lua.ActorSay(id, "Who goes there?", 2, 1, 0, 0)
      hits(id)
      log("ring chart of " .. DemoStage.MakeRingAndSpritePlayer(0.25, 0.75) .. " vertices")
      report(id, UIDemo.reports)
      return false
    end
    left = left - 1
    if left <= 0 then log("actor " .. id .. " never came") end
    return left > 0
  end)
end

return UIDemo
