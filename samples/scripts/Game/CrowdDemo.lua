-- A crowd battle on the UI stage: makes "UISceneRoot" with its camera and its shadow
-- camera (logging how that was set up) and starts the mini-game on the sample lane;
-- MiniGame logs each result it reports.
--
--   require("CrowdDemo").Run()

local Debug = OvyraEngine.Debug

local CrowdDemo = {raiderSpeed = 900}

function CrowdDemo.Run()
  local root = DemoStage.MakeUISceneRoot()
  Debug.Log("crowd demo: the battle starts on " .. tostring(root.name))
  Debug.Log("crowd demo: the stage shadow camera: " .. DemoStage.SetUpStageShadow())
  -- Raiders quick enough to reach the player's camp three times within the demo's run.
  return require("MiniGame").Start(nil, nil, CrowdDemo.raiderSpeed)
end

return CrowdDemo
