-- The plot player's script hooks: the client calls PlotLua.Update every dispatching frame,
-- PlotLua.Ready once when a plot starts running, PlotLua.OnFirePlotEvent for the event
-- types that have no component of their own (audio and dialogs), and PlotLua.OnEndPlot
-- first thing at the end. This sample records what it was called with and logs it.

-- Logs through the engine when its classes are bound (not in a bare script state).
local Debug = OvyraEngine and OvyraEngine.Debug

PlotLua = PlotLua or {}
PlotLua.calls = {}
PlotLua.updates = 0

local function record(text)
  PlotLua.calls[#PlotLua.calls + 1] = text
  if Debug then Debug.Log("PlotLua " .. text) end
end

function PlotLua.Update()
  PlotLua.updates = PlotLua.updates + 1
end

function PlotLua.Ready()
  PlotLua.updates = 0
  record("Ready")
end

-- name: the event type's name (its number as text when it has none); mgr: the plot
-- manager; e: the event record.
function PlotLua.OnFirePlotEvent(name, mgr, e)
  record("OnFirePlotEvent " .. tostring(name))
end

function PlotLua.OnEndPlot()
  record("OnEndPlot after " .. PlotLua.updates .. " updates")
end

return PlotLua
