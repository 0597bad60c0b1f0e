-- The HUD's script side in tests: each global records its call; GetFightPower answers
-- what the test put in `power`.
calls = {}
power = nil

local function record(name, ...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end

function ChangeBattleMode(...) record("ChangeBattleMode", ...) end
function CloseTransfer(...) record("CloseTransfer", ...) end
function OnBufferUpdate(...) record("OnBufferUpdate", ...) end
function GetFightPower(...)
  record("GetFightPower", ...)
  if type(power) == "string" and power == "nan" then return 0 / 0 end
  return power
end

function callsText()
  return table.concat(calls, ";")
end
