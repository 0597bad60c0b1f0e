-- The script side of the player actors: name colours, celebrity lines, default family
-- positions and the mount messages. Each records its call in `calls` (kept when another
-- script made it) and answers what `answers[name]` holds, else its default; an answer that
-- is a table with `n` is returned as that many values.
calls = calls or {}
answers = answers or {}

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end

local function answer(name, default, ...)
  local v = answers[name]
  if v == nil then v = default end
  if type(v) == "function" then return v(...) end
  if type(v) == "table" and v.n then return unpack(v, 1, v.n) end
  return v
end

local evilColors = {[0] = "FFFFFF", [1] = "FFA500"}

function GetEvilColor(evil)
  record("GetEvilColor", evil)
  return answer("GetEvilColor", evil >= 100 and "FF0000" or (evilColors[evil] or "FFFFFF"), evil)
end

function GetCelebrityColors(rank)
  record("GetCelebrityColors", rank)
  return answer("GetCelebrityColors", {"FFD700", "FF8C00"}, rank)
end

function GetCeleBrityTitle(rank)
  record("GetCeleBrityTitle", rank)
  return answer("GetCeleBrityTitle", "Celebrity " .. tostring(rank), rank)
end

local posNames = {[1] = "Member", [2] = "Elder", [3] = "Deputy", [4] = "Leader"}

function GetDefaultPosName(pos)
  record("GetDefaultPosName", pos)
  return answer("GetDefaultPosName", posNames[pos] or "", pos)
end

function ShowMountOpenMsg(showMessages)
  record("ShowMountOpenMsg", showMessages)
  return answer("ShowMountOpenMsg", true, showMessages)
end

function ShowMountCdMessage(seconds)
  record("ShowMountCdMessage", string.format("%.1f", seconds))
  return answer("ShowMountCdMessage", nil, seconds)
end

function OnEquipMountMessage()
  record("OnEquipMountMessage")
  return answer("OnEquipMountMessage", nil)
end

-- Fishing: the catch is over; the stage the local player reached.
function OnStopFish()
  record("OnStopFish")
  return answer("OnStopFish", nil)
end

CBattleModule = CBattleModule or {}

function CBattleModule.OnFish(stage)
  record("OnFish", stage)
  return answer("OnFish", nil, stage)
end

local Debug = OvyraEngine and OvyraEngine.Debug

-- Wedding processions: the dress (body, back, weapon, mount model, mount height) and the
-- four bearers of a procession's dynamic value, and whether a click follows it.
function GetDressIdsById(monId, dynamicValue)
  record("GetDressIdsById", monId, dynamicValue)
  if Debug then Debug.Log("wedding procession " .. tostring(monId) .. ": dress of " .. tostring(dynamicValue)) end
  return answer("GetDressIdsById", {0, 0, 0, 11, 3.5}, monId, dynamicValue)
end

function GetJiaofuMon(monId, dynamicValue)
  record("GetJiaofuMon", monId, dynamicValue)
  if Debug then Debug.Log("wedding procession " .. tostring(monId) .. ": bearers of " .. tostring(dynamicValue)) end
  return answer("GetJiaofuMon", {9201, 9201, 9201, 9201}, monId, dynamicValue)
end

function GetFollowState(monId)
  record("GetFollowState", monId)
  return answer("GetFollowState", true, monId)
end
