-- The dungeon module's plot hand-over: a PreEnd event calls DupModule.CompletePlot while the
-- plot still shows its last frames, so the dungeon can move on before the camera turns back.

-- Logs through the engine when its classes are bound (not in a bare script state).
local Debug = OvyraEngine and OvyraEngine.Debug

DupModule = DupModule or {}
DupModule.completed = 0

function DupModule.CompletePlot()
  DupModule.completed = DupModule.completed + 1
  if Debug then Debug.Log("DupModule.CompletePlot " .. DupModule.completed) end
end

return DupModule
