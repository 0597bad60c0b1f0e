-- Scenarios of the script API's local-player and actor functions, as the game scripts call
-- them; each answers a text the tests compare exactly.
ActorCalls = {}

local G = GlobalExport

local function num(v)
  return string.format("%g", v)
end

-- "x,y,z" of the local player's position (adjusted off a blocked cell on request), or "nil".
function ActorCalls.Position(adjust)
  local p = G.GetPlayerPosition(adjust)
  if p == nil then return "nil" end
  return num(p.x) .. "," .. num(p.y) .. "," .. num(p.z)
end

-- "id=end;..." in list order, or "nil" when the call answers no table.
function ActorCalls.Buffs()
  local list = G.GetBuffList()
  if list == nil then return "nil" end
  local out = {}
  for _, entry in ipairs(list) do
    local n = 0
    for id, endTime in pairs(entry) do
      out[#out + 1] = num(id) .. "=" .. num(endTime)
      n = n + 1
    end
    if n ~= 1 then out[#out + 1] = "entry of " .. n end
  end
  return table.concat(out, ";")
end

-- "key=value;..." from key 0 upwards, or "nil".
function ActorCalls.Attributes()
  local t = G.GetLocalPlayerAttr()
  if t == nil then return "nil" end
  local out = {}
  local i = 0
  while t[i] ~= nil do
    out[#out + 1] = i .. "=" .. num(t[i])
    i = i + 1
  end
  if t[i + 1] ~= nil then out[#out + 1] = "gap" end
  return table.concat(out, ";")
end

-- The angle to the actor, or "error" when the call fails.
function ActorCalls.Angle(id)
  local ok, a = pcall(Export2Lua.GetAngle, id)
  if not ok then return "error" end
  return string.format("%.3f", a)
end

function ActorCalls.ActorPos(id)
  local p = Export2Lua.GetActorPos(id)
  return num(p.x) .. "," .. num(p.y) .. "," .. num(p.z)
end

-- Team markers from {id, x, z} entries.
function ActorCalls.Team(entries)
  return G.SyncTeamPos(entries)
end

-- Two locks and one unlock, then a second unlock and one without a lock.
function ActorCalls.Locks(steps)
  for _, enable in ipairs(steps) do Export2Lua.SetControlEnabled(enable) end
end

casts = {}
function ActorCalls.Listen(tag)
  Export2Lua.SetSkillEventListener(function(skillId, targetId)
    casts[#casts + 1] = tag .. ":" .. num(skillId) .. "," .. num(targetId)
  end)
end
function ActorCalls.Casts()
  local t = table.concat(casts, ";")
  casts = {}
  return t
end

function ActorCalls.Echo(...)
  return G.IsSuperEsotericismSkill(...)
end

-- "ok" or the error text of a class-table call.
function ActorCalls.Try(f, ...)
  local ok, err = pcall(Export2Lua[f], ...)
  return ok and "ok" or tostring(err)
end
