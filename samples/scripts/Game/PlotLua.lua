-- The plot player's script hooks: the client calls PlotLua.Update every dispatching frame,
-- PlotLua.Ready once when a plot starts running, PlotLua.OnFirePlotEvent for the event
-- types that have no component of their own (audio and dialogs), and PlotLua.OnEndPlot
-- first thing at the end. This sample records what it was called with and logs it.

-- Logs through the engine when its classes are bound (not in a bare script state).
local Debug = OvyraEngine and OvyraEngine.Debug

PlotLua = PlotLua or {}
PlotLua.calls = {}
PlotLua.updates = 0

-- shown: what the log gets, when it differs from the record (a frame count is not for the log).
local function record(text, shown)
  PlotLua.calls[#PlotLua.calls + 1] = text
  if Debug then Debug.Log("PlotLua " .. (shown or text)) end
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
  record("OnEndPlot after " .. PlotLua.updates .. " updates", "OnEndPlot")
end

return PlotLua
