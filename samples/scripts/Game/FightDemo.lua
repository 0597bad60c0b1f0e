-- The local player's side of the gate's fight: once the wolf the gate announces is there,
-- a normal attack on it, which the gate answers with struck, hit points and death. The
-- login keeps its connection a little after the world for those answers.
--
--   require("FightDemo").Run()   -- after require("NetDemo").Run()

local Debug = OvyraEngine.Debug

local FightDemo = {target = 2005, pollMs = 100, tries = 80}

local function log(text) Debug.Log("fight demo: " .. text) end

function FightDemo.Run(target)
  local NetDemo = require("NetDemo")
  target = target or FightDemo.target
  -- The gate answers the attack once its world is out.
  NetDemo.lingerMs = math.max(NetDemo.lingerMs, 1000)
  local left = FightDemo.tries
  FightDemo.sent = false
  LuaTimer.Add(FightDemo.pollMs, FightDemo.pollMs, function()
    if NetDemo.closed then return false end
    if DemoStage.NormalAttack(target, 0) then
      FightDemo.sent = true
      log("normal attack on " .. target .. " sent")
      -- A skill of the player's own, whose last step shakes the camera.
      log("skill 1001 cast: " .. tostring(DemoStage.CastSkill(1001, 1)))
      return false
    end
    left = left - 1
    if left <= 0 then log("actor " .. target .. " never came, no attack") end
    return left > 0
  end)
end

return FightDemo
