-- The script side NPCs, arena robots and local casting call, for the demo and tests: each
-- global records its call as "name(arg,...)" in `npcCalls` and answers `npcAnswers[name]`.
npcCalls = npcCalls or {}
npcAnswers = npcAnswers or {}

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  npcCalls[#npcCalls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
  if NpcCallsEcho then print("script call " .. npcCalls[#npcCalls]) end
end

local function recorder(name)
  return function(...)
    record(name, ...)
    return npcAnswers[name]
  end
end

for _, name in ipairs({"ScrollMsgForCSharp", "OpenNpcDialoguePanel", "PlayerLeaveNpc", "OnClickNpcDown",
                       "NpcAppear", "NpcDisappear"}) do
  _G[name] = _G[name] or recorder(name)
end

BigCrossModule = BigCrossModule or {}
BigCrossModule.CheckCanTalk = recorder("BigCrossModule.CheckCanTalk")
BigCrossModule.OnShowDiaoXiang = recorder("BigCrossModule.OnShowDiaoXiang")
