-- What scripts reach of the camera helpers that sit on scene objects: the swing around a
-- target and the carry from one object to another.
return {
  -- cam: a MoveCamera added at run time; target: a transform; CamAngle(): the drag angle.
  -- mover: a MoveObject2Object added at run time; a, b: scene objects 4 apart;
  -- Frames(n): n frames of 0.1 s.
  fixtures = { "cameraHelpers" },
  cases = {
    { "the defaults of one added at run time", [[ return cam.turnSpeed, cam.maxAngle, cam.minAngle, cam.player ]],
      results = { n = 4, 4, 15, -15, nil } },
    { "its turning step does nothing without a player", [[ cam:LateUpdate() return CamAngle() ]], results = { 0 } },
    { "self is the turned transform after Start", [[ cam:Start() return cam.self == cam.transform ]],
      results = { true } },
    { "player written directly keeps the angle", [[ SetCamAngle(7) cam.player = target return CamAngle() ]],
      results = { 7 } },
    { "SetTarget zeroes the angle", [[ SetCamAngle(7) cam:SetTarget(target) return CamAngle(), cam.player == target ]],
      results = { 0, true } },
    { "the fields round-trip", [[ cam.turnSpeed = 2.5 cam.maxAngle = 30 cam.minAngle = -30
                                  return cam.turnSpeed, cam.maxAngle, cam.minAngle ]], results = { 2.5, 30, -30 } },
    { "no constructor", [[ return MoveCamera() ]], error = "Exception: Can't new this object" },

    { "SetMoveInfo without a start object fails", [[ mover:SetMoveInfo(nil, b, 0.5, function() end) ]],
      error = "NullReferenceException: MoveObject2Object.SetMoveInfo: no start or end object\n  at MoveObject2Object.SetMoveInfo" },
    { "a failed SetMoveInfo starts nothing", [[ Frames(8) return mover.transform.position[3] ]], results = { 0 } },
    { "SetMoveInfo without an end object fails", [[ mover:SetMoveInfo(a, nil, 0.5, nil) ]],
      error = "NullReferenceException: MoveObject2Object.SetMoveInfo: no start or end object\n  at MoveObject2Object.SetMoveInfo" },
    { "the finish function is called once, with no arguments",
      [[ calls, args = 0, -1 mover:SetMoveInfo(a, b, 0.5, function(...) calls = calls + 1 args = select("#", ...) end)
         Frames(8) return calls, args, mover.transform.position[3] ]], results = { 1, 0, 4 } },
    { "onFinish nil completes silently", [[ mover:SetMoveInfo(b, a, 0.5, nil) Frames(8) return mover.transform.position[3] ]],
      results = { 0 } },
    { "time 0 completes at once and calls the finish function",
      [[ done = false mover:SetMoveInfo(a, b, 0, function() done = true end) return done, mover.transform.position[3] ]],
      results = { true, 4 } },
    { "Update runs one more step", [[ mover:Update() ]] },
    { "no constructor either", [[ return MoveObject2Object() ]], error = "Exception: Can't new this object" },
  },
}
