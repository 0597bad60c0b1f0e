-- The first script the client runs: loaded on a pool worker while start-up goes on, then
-- `Main` is called on the main thread once both sides of start-up are done.

local Vector3 = OvyraEngine.Vector3
local Debug = OvyraEngine.Debug

-- Runs right after this file has loaded, still on the worker.
function main()
  Debug.Log("Main.lua loaded (bridge version " .. tostring(Korvalith.version) .. ")")
end

-- The scripts take over from here.
function Main()
  Debug.Log("scripts have taken over")
  local from = Vector3.New(0, 0, 0)
  local to = Vector3.New(3, 0, 4)
  Debug.Log(string.format("distance %s to %s is %.1f", tostring(from), tostring(to), Vector3.Distance(from, to)))
  -- The game's platform list with script callables, and one of its enumerations.
  local levels = ListInt()
  for _, v in ipairs({30, 10, 40, 20}) do levels:Add(v) end
  levels:Sort(function(a, b) return a - b end)
  local sorted = {}
  for i = 0, levels.Count - 1 do sorted[#sorted + 1] = levels:get_Item(i) end
  Debug.Log("sorted " .. table.concat(sorted, " ") .. ", first above 15 is " ..
            levels:Find(function(v) return v > 15 end) .. ", quality Medium is " .. QualityLevels.Medium)
  local beats = 0
  LuaTimer.Add(500, 500, function(id)
    beats = beats + 1
    Debug.Log("timer " .. id .. " beat " .. beats .. ", step " .. tostring(Vector3.Lerp(from, to, beats / 4)))
    return beats < 4
  end)
  -- The answers the player actors ask of the scripts (name colours, family lines, mounts).
  require("PlayerAnswers")
  -- The world objects' answers (show objects, fishing spots).
  require("SceneObjects")
  -- An NPC's notices, a held-back NPC's among them (its record comes and goes with the world).
  for _, name in ipairs({"NpcAppear", "NpcDisappear"}) do
    _G[name] = function(id, npcId) Debug.Log(string.format("npc notice %s(%d, %d)", name, id, npcId)) end
  end
  -- Log in at the gate `make demo` starts (its address in DEMO_GATE); nothing without one.
  -- Once the gate has sent the world, auto-fight runs a few seconds; then the scripts switch
  -- into City01, play its plot, open its map and walk on through its gate into Field01, where
  -- the field session tracks a scout, drains a boss's bars, picks up its drops and plays a plot
  -- behind a fade.
  local NetDemo = require("NetDemo")
  NetDemo.onWorld = function(done)
    require("WorldDemo").Run(function() require("FieldDemo").Run(done) end)
  end
  NetDemo.Run()
  -- One function of each area of the script API (tables, JSON, AES, protocol, runtime, tweens).
  require("ScriptApiDemo").Run()
  -- Each bound area once, through its bound classes.
  require("BindDemo").Run()
  require("AutoFightDemo").Run()
  -- The local player's side of the gate's fight and a crowd battle on the UI stage (the map
  -- opens later, in the world scene: WorldDemo).
  require("FightDemo").Run()
  -- Head titles, a talk bubble, float tips with their digits, a ring chart and a sprite
  -- player over the gate's actors.
  require("UIDemo").Run()
  require("CrowdDemo").Run()
  -- A portrait and a UI stage model, each logging its set-up.
  require("PortraitDemo").Run()
  -- A chat panel of rich-text lines in a script list.
  require("ChatDemo").Run()
  -- The platform services: the publisher SDK's login, report, payment and notification; a
  -- voice message through the voice service (DEMO_VOICE); a player photo from the photo service.
  require("Login").Run()
  require("VoiceDemo").Run()
  require("PhotoDemo").Run()
  -- A UI sound whose end the script hears.
  local click = Export2Lua.PlaySound("click")
  if click then
    click:SetLuaDestroyCallback(function() Debug.Log("UI sound click ended: its destroy callback ran") end)
  else
    Debug.Log("UI sound click did not start")
  end
end
