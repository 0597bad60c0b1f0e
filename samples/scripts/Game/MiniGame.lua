-- The crowd-battle mini-game on "UISceneRoot": starts it on the sample lane (scene 1090:
-- the player's camp at x 10, the raiders' at x 40, a clone trigger and a blocked box
-- between them) and logs every result the game reports.
--
--   require("MiniGame").Start(enemyMarker, myMarker[, raiderSpeed])

local Debug = OvyraEngine.Debug

local MiniGame = {calls = {}}

local kinds = {[1] = "end", [2] = "hurt", [3] = "charge", [4] = "init"}
local camps = {[0] = "none", [1] = "ours", [2] = "raiders"}

-- The result function: (call type, camp, score taken, hits left or taken, charge).
function MiniGame.OnResult(callType, camp, a, b, c)
  MiniGame.calls[#MiniGame.calls + 1] = table.concat({callType, camp, a, b, c}, ",")
  Debug.Log(string.format("mini game %s %s: %d %d %d", kinds[callType] or tostring(callType),
                          camps[camp] or tostring(camp), a, b, c))
end

function MiniGame.Start(enemyMarker, myMarker, raiderSpeed)
  return GlobalExport.StartMiniGameInner(MiniGame.OnResult, 1090,
    301, 302, 303, 2, 3,        -- our gun, soldier, champion; a wave of 3 every 2 s
    311, 312, 313, 2, 3,        -- the raiders' likewise
    3, 3, 150, 50, 10,          -- hits each side can take, our speed, soldier size, champion strength
    enemyMarker, myMarker,
    6, 7, raiderSpeed or 150)   -- raiders' champion every 6 s, 7 spawns charge ours, raider speed
end

function MiniGame.SetState(state) return GlobalExport.SetMiniGameInnerState(state) end

return MiniGame
