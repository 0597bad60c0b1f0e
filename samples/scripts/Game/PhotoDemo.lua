-- A player's photo on a UI image: the job icon first, then the photo from the photo service
-- (or, on a later run, from the photo cache); and two pictures from the streaming assets.
-- Every step is logged.
--
--   require("PhotoDemo").Run()

local Debug = OvyraEngine.Debug

local PhotoDemo = {}

local function log(text) Debug.Log("photo demo: " .. text) end

function PhotoDemo.Run(charId)
  charId = charId or "demo1"
  -- Two pictures from the streaming assets, through the game manager.
  Export2Lua.GetLoginSelectServerBg(function(tex) log("server-select background loaded: " .. tostring(tex ~= nil)) end)
  Export2Lua.LoadAssetsTexture("icons/plot/1.jpg", function(tex) log("plot icon loaded: " .. tostring(tex ~= nil)) end)
  local frame = DemoStage.MakePhotoFrame("PlayerPhoto")
  frame:SetPlayerIcon(charId, 1, 1)
  local before = DemoStage.PhotoShown("PlayerPhoto")
  log("photo 1 of " .. charId .. " requested, showing " .. before)
  local waited = 0
  LuaTimer.Add(100, 100, function()
    waited = waited + 1
    local shown = DemoStage.PhotoShown("PlayerPhoto")
    if shown ~= before then
      log("showing " .. shown)
      return false
    end
    if waited >= 100 then
      Debug.LogError("photo demo: no photo arrived in 10 s")
      return false
    end
    return true
  end)
end

return PhotoDemo
