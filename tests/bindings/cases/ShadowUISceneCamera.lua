-- What scripts reach of the UI stage's shadow camera: its configured values, the set-up
-- without a root and a second one, and the casters' layer beside the stage models' layer.
return {
  -- shadow: a ShadowUISceneCamera added at run time on a "ShadowCamera" under "UISceneRoot";
  -- stageRoot: that root's transform, whose child "Map" holds one receiver.
  fixtures = { "shadowStage", "modelLoads" },
  cases = {
    { "a camera added at run time", [[ return shadow.mShadowStrength, shadow.camera ]], results = { n = 2, 0.4, nil } },
    { "ShadowColor keeps all four channels",
      [[ shadow.ShadowColor = OvyraEngine.Color(0.1, 0.2, 0.3, 0.5) local c = shadow.ShadowColor return c[1], c[2], c[3], c[4] ]],
      results = { 0.1, 0.2, 0.3, 0.5 } },
    { "OnInitDone without SceneRoot fails after the camera is set up", [[ shadow:OnInitDone() ]],
      error = "NullReferenceException: ShadowUISceneCamera.OnInitDone: SceneRoot is not set\n  at ShadowUISceneCamera.OnInitDone", check = [[ return shadow.camera ~= nil and shadow.ShadowFadeTexture == nil ]] },
    { "the camera culls only layer 24", [[ return ShadowCullingMask() ]], results = { 16777216 } },
    { "a second OnInitDone logs and takes no second texture",
      [[ local before = LiveRenderTextures() shadow.SceneRoot = stageRoot shadow:OnInitDone() return LiveRenderTextures() - before ]],
      results = { 0 }, log = "ShadowUISceneCamera.OnInitDone: already set up on" },
    { "the steps run from a script", [[ shadow:Update() shadow:OnProjectorUpdate() shadow:OnCameraUpdate() ]] },
    { "camera is read-only", [[ shadow.camera = nil ]], error = "camera" },
    { "the quality hook is not on the face", [[ return shadow.OnQualityChangedShadow ]], results = { n = 1, nil } },
    { "a stage model is on layer 23 when made, so it casts no UI shadow",
      [[ local m = UISceneModelUitl.CreateUISceneModel(0, 0, -1, -1, -1, -1, nil, OvyraEngine.Vector3(0, 0, 0), 1, "Idle", nil, 23)
         return StageOf(m).modelLayer ]], results = { 23 } },
    { "no constructor", [[ return ShadowUISceneCamera() ]], error = "Exception: Can't new this object" },
  },
}
