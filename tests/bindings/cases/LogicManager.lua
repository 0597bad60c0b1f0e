-- The logic manager: class-wide values written and read on the class table, the members
-- that only a manager handle carries, the walk grid before a connection, the UI hit list
-- that is one object, and the UI scene records as the manager's own list.
return {
  fixtures = { "managers" },
  setup = [[ v = OvyraEngine.Vector2(1, 2) ]],
  cases = {
    { "a class-wide value written on the class table reads back",
      [[ LogicManager.sceneId = 5 LogicManager.packetInvalidDistance = 2.5 return LogicManager.sceneId, LogicManager.packetInvalidDistance ]],
      results = { 5, 2.5 } },
    { "class-wide values are not on a handle", [[ return logic.sceneId, logic.PlaneDistance ]], results = { n = 2, nil, nil } },
    { "the handle's values are not on the class table", [[ return LogicManager.cityPosX, LogicManager.MateScene ]],
      results = { n = 2, nil, nil } },
    { "the city scene id keeps 16 bits", [[ logic.citySceneId = 65537 return logic.citySceneId ]], results = { 1 } },
    { "no walk grid before a connection", [[ return logic.MateScene ]], results = { n = 1, nil } },
    { "the UI hit list is one object, refilled",
      [[ return rawequal(LogicManager.GetScreenPositionOverUIObjects(v), LogicManager.GetScreenPositionOverUIObjects(v)) ]],
      results = { true } },
    { "a vector position over no UI", [[ return LogicManager.IsScreenPositionOverUI(v) ]], results = { false } },
    { "one number is no vector", [[ return LogicManager.CheckPacketInvalid(1) ]], error = "Exception: Invalid vector2 argument at 1\n  at LogicManager.CheckPacketInvalid" },
    { "the UI scene records are the manager's own list",
      [[ logic:AddUISceneInfo(3, "Bag", nil) local list = logic.uiSceneInfos logic.uiSceneInfos = nil
         return logic:GetUISceneInfo(3), type(list) ]], results = { n = 2, nil, "userdata" } },
    { "a script table is no record list", [[ logic.uiSceneInfos = {} ]], error = "Exception: arg 2 is not type of UISceneInfoList\n  at LogicManager.set_uiSceneInfos" },
    { "the camera fade needs its time", [[ LogicManager.SetCameraFadeBack(nil) ]], error = "Exception: arg 2 expect number, got no value\n  at LogicManager.SetCameraFadeBack" },
    { "a second start without a tear-down between is refused",
      [[ pcall(logic.Initialize, logic) logic:Initialize() ]], error = "InvalidOperationException: already initialised\n  at LogicManager.Initialize" },
    { "after a tear-down it starts again, once",
      [[ logic:Uninitialize() logic:Initialize() return pcall(logic.Initialize, logic) ]],
      results = { false, "InvalidOperationException: already initialised\n  at LogicManager.Initialize" } },
  },
}
