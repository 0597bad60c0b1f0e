-- What scripts reach of the map panel: the picture loads chosen by type, the shared camera
-- angle on the class table, the fields of a panel added at run time and the extra lists.
return {
  -- map: a MapComponent added at run time; mapInfo: a MapInfo; littleMap: a UI image with a
  -- picture; MapLoads(): the picture paths asked for; MapDeliver(w, h): the last asked
  -- picture arrives; MapSceneReady(yaw): a scene becomes ready with its camera root turned
  -- by yaw; MapPlaced(): labels and icons shown on the static layer.
  fixtures = { "mapPanel" },
  cases = {
    { "a panel added at run time", [[ return map.bMoveNearestPoint, map.mapUI2Scene ]], results = { true, 1 } },
    { "cameraAngle is 0 before the first scene is ready", [[ return MapComponent.cameraAngle ]], results = { 0 } },
    { "an object does not reach cameraAngle", [[ return map.cameraAngle ]], results = { n = 1, nil } },
    { "LoadBg with nil takes the image form and does nothing", [[ map:LoadBg(nil) ]], results = {},
      check = [[ return #MapLoads() == 0 ]] },
    { "LoadBg with a number matches no form", [[ map:LoadBg(5) ]], error = "No matched override function to call" },
    { "LoadBg with a boolean matches no form", [[ map:LoadBg(true) ]], error = "No matched override function to call" },
    { "LoadBg with a table matches no form", [[ map:LoadBg({}) ]], error = "No matched override function to call" },
    { "LoadBg with an image that has no picture does nothing", [[ map:LoadBg(map:GetMapComponentImage()) ]],
      check = [[ return #MapLoads() == 0 ]] },
    { "LoadBg with an image and no map information logs", [[ map:LoadBg(littleMap) ]],
      log = "LoadBg mapInfo not exit sceneid = " },
    { "LoadBg with a path asks for the picture", [[ map:SetMapInfo(mapInfo) map:LoadBg("UI/Map/1001.png") ]],
      check = [[ local l = MapLoads() return #l == 1 and l[1] == "UI/Map/1001.png" ]] },
    { "the picture arrives", [[ MapDeliver(64, 32) return map.mapUI2Scene ]], results = { 32 / 1024 } },
    { "LoadBg with the path shown does nothing", [[ map:LoadBg("UI/Map/1001.png") ]],
      check = [[ return #MapLoads() == 1 ]] },
    { "GetMapComponentImage gives the same image every time",
      [[ local a, b = map:GetMapComponentImage(), map:GetMapComponentImage() return a ~= nil and a == b ]],
      results = { true } },
    { "LoadTexture without a texture logs and succeeds", [[ map:LoadTexture(nil) ]],
      log = "Texture2D not exit sceneid = " },
    { "the extra lists: cleared texts place nothing",
      [[ local before = MapPlaced()
         map:AddExtStaticText(1, 2, "Camp") map:ClearExtStaticText() map:LoadExtStaticText()
         return MapPlaced() - before ]], results = { 0 } },
    { "a listed text is placed by LoadExtStaticText",
      [[ local before = MapPlaced() map:AddExtStaticText(1, 2, "Camp") map:LoadExtStaticText()
         return MapPlaced() - before ]], results = { 1 } },
    { "a nil text is stored as it is", [[ map:AddExtStaticText(1, 2, nil) map:AddExtStaticActor(3, 4, nil) ]] },
    { "a class-table write is shared", [[ MapComponent.cameraAngle = 45 return MapComponent.cameraAngle ]],
      results = { 45 }, check = [[ return MapComponentAngle() == 45 ]] },
    { "a scene that becomes ready sets the angle from its camera root",
      [[ MapSceneReady(30) return MapComponent.cameraAngle ]], results = { 30 } },
    { "SetRecieveClick twice keeps one handler", [[ map:SetRecieveClick() map:SetRecieveClick() return MapClickHandlers() ]],
      results = { 1 } },
    { "the flags are stored", [[ map:SetNameObjHide(true) map:SetPlayerCenter(true) map:SetSceneId(1001)
                                 map.bMoveNearestPoint = false map.mapUI2Scene = 3 ]],
      check = [[ return map.bMoveNearestPoint == false and map.mapUI2Scene == 3 ]] },
    { "a path outside the package is refused", [[ map:LoadBg("../outside.png") ]],
      check = [[ return #MapLoads() == 1 ]] },
  },
}
