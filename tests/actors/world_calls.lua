-- The script side of the world objects in tests: each global the objects call records its
-- call, and answers what the test put under its name in `answers` (a table of several
-- values is answered as several values; `n` gives their count when some are nil).
calls = {}
answers = {}

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end

local function reply(name, key)
  local byName = answers[name]
  if byName == nil then return nil end
  local v = byName[key]
  if v == nil then v = byName.any end
  if type(v) == "table" then return unpack(v, 1, v.n or #v) end
  return v
end

local function recorder(name)
  _G[name] = function(...)
    record(name, ...)
    return reply(name, (...))
  end
end

for _, name in ipairs({"PlayerPickDrop", "DropAppear", "GetItemNameAndColorQualityByType", "GetItemType",
                       "GetItemQuality", "ItemIsEquip", "GetEquipNType", "CollAddCheck", "CollRemoveCheck",
                       "PlayerEnterCollection", "OpenCollectionPanel", "CloseCollectionPanel", "NpcAppear",
                       "NpcDisappear", "GetServerTime2CS", "OpenNpcDialoguePanel", "PlayerLeaveNpc",
                       "OnClickNpcDown", "ScrollMsgForCSharp"}) do
  recorder(name)
end

-- Module functions record under "Module.Function".
BigCrossModule = {
  CheckCanTalk = function(...) record("BigCrossModule.CheckCanTalk", ...) end,
  OnShowDiaoXiang = function(...) record("BigCrossModule.OnShowDiaoXiang", ...) end,
}

-- The name and item id answers are keyed by the second argument.
GetItemNameAndColorQualityByType = function(kind, id)
  record("GetItemNameAndColorQualityByType", kind, id)
  return reply("GetItemNameAndColorQualityByType", id)
end

function callsText()
  return table.concat(calls, ";")
end
