-- The scripts' side of the objects the server holds back or drops: a drop appearing, a
-- collection point shown at once for its task, and the pick-up of a drop the local player
-- reaches, asked of the gate with a remote call (send id 12: the drop's global id).
local Debug = OvyraEngine.Debug

local function log(text) Debug.Log("world: " .. text) end

local declared = false

function DropAppear(moduleId, id, shown)
  log(string.format("drop %d appeared, module %d%s", id, moduleId, shown and "" or ", no model"))
end

function CollAddCheck(taskId, id)
  log(string.format("collection point %d shown for task %d", id, taskId))
  return true
end

function PlayerPickDrop(id)
  local net = LuaHelper.GetNetManager()
  if not net or not C2S then
    Debug.LogError("world: no gate to ask for drop " .. id)
    return
  end
  if not declared then
    Export2Lua.AddPackProtocol(12, "PickDrop", "I")
    declared = true
  end
  C2S.PickDrop(net:GetConnId(), id)
  log("asked the gate to pick drop " .. id)
end
