-- Answers of the scene objects and monsters: which monster row a show object shows, what a
-- click on a fishing spot does. Each call is kept in `sceneObjectCalls` as "name(args)".
sceneObjectCalls = sceneObjectCalls or {}

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  sceneObjectCalls[#sceneObjectCalls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end

-- A show object of configuration type 0 or 1 (a boss tombstone) shows the boss of its table
-- id; any other kind shows nothing.
local tombStoneBoss = { [1] = 2, [2] = 9 }

function GetSceneShowName(configType, tableId)
  record("GetSceneShowName", configType, tableId)
  if configType == 0 or configType == 1 then return tombStoneBoss[tableId] or 0 end
  return 0
end

function OnFishObjClick()
  record("OnFishObjClick")
end

-- Hit points of the wu-lin master: seconds left, loss per second, its random range, maximum.
CWuLinModule = CWuLinModule or {}
function CWuLinModule.GetWuLinMasterHpInfo()
  record("GetWuLinMasterHpInfo")
  return 600, 20, 5, 12000
end
