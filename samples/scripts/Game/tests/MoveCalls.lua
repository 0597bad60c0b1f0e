-- Scenarios of the script API's movement functions: walks whose arrival is recorded, the
-- auto-fight switch handlers and the raw gathering calls; `moves` holds what happened.
MoveCalls = {}
moves = {}

local G = GlobalExport

local function note(text)
  moves[#moves + 1] = text
end

function MoveCalls.Track(scene, x, z, ...)
  Export2Lua.TrackScene(scene, x, z, function() note("arrived " .. scene) end, ...)
end

function MoveCalls.Switches()
  Export2Lua.OnSwitchAutoFight(function(on) note("first " .. tostring(on)) end)
  Export2Lua.OnSwitchAutoFight(function(on) note("second " .. tostring(on)) end)
end

function MoveCalls.Nearest(...)
  return G.TrackNearestCollection(...)
end

function MoveCalls.ShowTask(...)
  return G.CheckCollectionShow(...)
end

function MoveCalls.DropModels(...)
  return G.SetFuncTypeValue(...)
end

-- "ok" or "failed" for a call that needs the local player.
function MoveCalls.Try(f, ...)
  return pcall(Export2Lua[f], ...) and "ok" or "failed"
end

function MoveCalls.Taken()
  local t = table.concat(moves, ";")
  moves = {}
  return t
end
