-- Auto-fight in the demo run: once the gate has sent its world, auto-fight is switched on as
-- the HUD's button does, here against wolves (targets before drops); each pick-up is told to
-- the gate with a script request, and the connection stays a few seconds for the fight, the
-- pick-up and the walk back before the login demo closes it. The client logs the targets, casts, cool-downs,
-- pick-ups and the return walk.
--
--   require("AutoFightDemo").Run()   -- after require("NetDemo").Run()

local Debug = OvyraEngine.Debug

local AutoFightDemo = {}

-- How long auto-fight runs after the world is in.
AutoFightDemo.fightMs = 4000
AutoFightDemo.started = false

local function log(text) Debug.Log("auto-fight demo: " .. text) end

function AutoFightDemo.Run()
  if not (S2C and S2C.Notice and C2S) then
    log("no gate login is running, nothing to do")
    return false
  end
  -- The pick-up request: the drop's global id.
  Export2Lua.AddPackProtocol(12, "PickDrop", "I")
  -- The drop answers and the pick-up call the local player makes.
  require("LocalPlayerCalls")
  -- The wolf's drop (kind 2) shows as a pelt of quality 1, which auto-fight collects.
  GetItemNameAndColorQualityByType = GetItemNameAndColorQualityByType or function(kind, id)
    return "Wolf pelt", "C0C0C0", 1
  end
  local net = LuaHelper.GetNetManager()
  PickDropRequest = function(id)
    log("picks up drop " .. tostring(id))
    C2S.PickDrop(net:GetConnId(), id)
  end
  local NetDemo = require("NetDemo")
  NetDemo.worldWaitMs = NetDemo.worldWaitMs + AutoFightDemo.fightMs
  local notice = S2C.Notice
  S2C.Notice = function(conn, text)
    if text ~= "world sent" or AutoFightDemo.started then return notice(conn, text) end
    AutoFightDemo.started = true
    log("the world is in: auto-fight on against wolves, targets before drops")
    Export2Lua.SetFuncType(0, true)
    -- Slot 1 holds the job's second skill (a two-step combo with a cool-down); auto-fight
    -- casts it first and falls back to the normal attack while it cools down.
    Export2Lua.UpdateFightSkillInfo(1, 1002, 1, true)
    GlobalExport.SetSkillReleaseSlot({1002})
    Export2Lua.SetAutoFight(true, "Wolf")
    LuaTimer.Add(AutoFightDemo.fightMs, function()
      log("auto-fight was " .. (Export2Lua.GetAutoFightState() and "on" or "off") .. " to the end; leaving")
      Export2Lua.SetAutoFight(false, nil)
      notice(conn, text)
    end)
  end
  return true
end

return AutoFightDemo
