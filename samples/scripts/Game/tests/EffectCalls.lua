-- Scenarios of the script API's effect, music, clip and drop functions; `loaded` records the
-- effects whose finish function ran.
EffectCalls = {}
loaded = {}

function EffectCalls.Common(id, unmanaged, angle)
  return Export2Lua.PlayEffectCommon(id, unmanaged, nil, Vector3(0, 0, 0), angle,
                                     function(e) loaded[#loaded + 1] = "common " .. id end)
end

function EffectCalls.OnPlayer(gid, id, dy)
  return Export2Lua.PlayPlayerEffect(gid, id, true, Vector3(0, dy, 0), 0, nil)
end

function EffectCalls.Music(name)
  Export2Lua.PlayBgSound(name)
end

-- "id=count;..." sorted by id, from the picked-up drops.
function EffectCalls.PickAll()
  local t = Export2Lua():PickAllDrop()
  if t == nil then return "nil" end
  local ids = {}
  for id in pairs(t) do ids[#ids + 1] = id end
  table.sort(ids)
  local out = {}
  for _, id in ipairs(ids) do out[#out + 1] = id .. "=" .. t[id] end
  return table.concat(out, ";")
end

-- "count:first" of a call's results, so that no result and a nil result differ.
local function counted(...)
  return select('#', ...) .. ":" .. tostring((...))
end

function EffectCalls.ModelAction(...)
  return counted(GlobalExport.GetModelAction(...))
end
