-- The script side the local player and the scene triggers call, for the demo and tests: each
-- global records its call as "name(arg,...)" in `calls` and answers what `answers[name]`
-- holds (GetServerTime2CS answers a clock counting from 1700000000 when nothing is set).
calls = calls or {}
answers = answers or {}

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
  if LocalPlayerCallsEcho then print("script call " .. calls[#calls]) end
end

local function recorder(name)
  return function(...)
    record(name, ...)
    return answers[name]
  end
end

for _, name in ipairs({"LoadingGoToScene", "SceneTriggerGuide", "SceneTriggerEvent", "SceneTriggerBuff",
                       "QueryFollowPlayer", "QueryFollowActor", "OnBeginFollowSetSpeed", "CloseCommonPanel",
                       "CloseTransfer", "OnClostFishOper", "CheckCanSit", "CheckCanFish",
                       "ReqSyncCollectionDo"}) do
  _G[name] = recorder(name)
end
-- A drop the player picks up: recorded, then handed to `PickDropRequest` when a script (the
-- auto-fight demo) has set one that tells the gate.
PlayerPickDrop = function(id)
  record("PlayerPickDrop", id)
  if PickDropRequest then PickDropRequest(id) end
end

GetServerTime2CS = function()
  record("GetServerTime2CS")
  if answers.GetServerTime2CS ~= nil then return answers.GetServerTime2CS end
  return 1700000000 + math.floor(os.clock())
end

CBattleModule = CBattleModule or {}
CBattleModule.TargetHeadChange = recorder("TargetHeadChange")
for _, name in ipairs({"OnSitdown", "OnFish", "StopTrusteeExpState", "MonsterForbitAck", "JudgeTiredValueNotify"}) do
  CBattleModule[name] = CBattleModule[name] or recorder("CBattleModule." .. name)
end
