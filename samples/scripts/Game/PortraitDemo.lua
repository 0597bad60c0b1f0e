-- A character portrait made with the raw function, a shared-model portrait whose character
-- materials switch to their portrait shaders, and a model standing in a UI stage whose
-- character materials go black and back once it has loaded. Every step is logged.
--
--   require("PortraitDemo").Run()

local Debug = OvyraEngine.Debug
local Vector3 = OvyraEngine.Vector3

local PortraitDemo = {}

local function log(text) Debug.Log("portrait demo: " .. text) end

function PortraitDemo.Run()
  local hero = ImageUtilExport.CreateImage({nModelId = 1, nBodyId = 1, nWeaponId = 1, width = 512, height = 512,
                                            bShowBg = true, nScale = 1, tShowIdInfo = {}, bReplaceEffectMatieral = true})
  log("character portrait " .. tostring(hero.name) .. ", next camera base " .. ActorShowImage.pos_y)
  local shared = ActorShowImageUtil.CreateImageCommonModel(0, 21, nil, 256, 256, Vector3.New(0, 0, 0), false)
  log("shared-model portrait " .. tostring(shared.name) .. ", next camera base " .. ActorShowImage.pos_y)
  local ok, err = pcall(ImageUtilExport.CreateImage, 5)
  log("a portrait without its table is refused: " .. tostring(not ok) .. " (" .. tostring(err) .. ")")
  UISceneModelUitl.CreateUISceneModel(0, 21, -1, -1, -1, -1, nil, Vector3.New(0, 0, 0), 1, "RestIdle",
    function(stage)
      log("stage model " .. tostring(stage.name) .. " loaded")
      UISceneModelUitl.SetBRDFShader(stage, true)
      UISceneModelUitl.SetBRDFShader(stage, false)
      log("stage model turned black and back")
    end, 23)
end

return PortraitDemo
