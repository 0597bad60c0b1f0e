-- What scripts reach of the show images' facade: overloads by count and by type, the raw
-- CreateImage through an object and through "ImageUtilExport", Export in the calling state.
return {
  -- ModelsArrive(), Frames(n), StageModelId(go) and ImageOf(go) as in UISceneModel.lua;
  -- ImageModelRoot(go): how far the image's model root sits from its origin.
  fixtures = { "modelLoads" },
  setup = [[
    V0 = OvyraEngine.Vector3(0, 0, 0)
    A = ActorShowImageUtil.CreateImageCommonModel(0, 5, nil, 64, 32, V0, false)
  ]],
  cases = {
    { "CreateImageCommonModel returns the object", [[ return A.name ]], results = { "actor image" } },
    { "with 8 and 9 arguments", [[ local b = ActorShowImageUtil.CreateImageCommonModel(0, 5, nil, 64, 32, V0, false, 2)
                                   local c = ActorShowImageUtil.CreateImageCommonModel(0, 5, nil, 64, 32, V0, false, 2, true)
                                   return b.name, c.name ]], results = { "actor image", "actor image" } },
    { "with 6 arguments no form matches", [[ ActorShowImageUtil.CreateImageCommonModel(0, 5, nil, 64, 32, V0) ]],
      error = "No matched override function to call" },
    { "GetModelGo is nil until the model has loaded", [[ return ActorShowImageUtil.GetModelGo(A) ]], results = { n = 1, nil },
      check = [[ ModelsArrive() return ActorShowImageUtil.GetModelGo(A) ~= nil ]] },
    -- The ChangeCommonModel matrix: the fourth value and the count choose the form.
    { "3 values", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 6) return StageModelId(A) ]], results = { 6 } },
    { "a number fourth takes the scale form", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 7, 2) return StageModelId(A) ]],
      results = { 7 } },
    { "a vector fourth takes the offset form",
      [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 8, OvyraEngine.Vector3(0, 1, 0)) return StageModelId(A) ]], results = { 8 } },
    { "a string fourth matches no form", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 9, "big") ]],
      error = "No matched override function to call" },
    { "5 values", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 10, 2, V0) return StageModelId(A) ]], results = { 10 } },
    { "6 values", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 11, 2, V0, true) return StageModelId(A) ]], results = { 11 } },
    { "7 values match no form", [[ ActorShowImageUtil.ChangeCommonModel(A, 0, 11, 2, V0, true, 1) ]],
      error = "No matched override function to call" },
    { "ChangeActorShow with 6 values matches no form", [[ ActorShowImageUtil.ChangeActorShow(A, 3, 1, 1, 1, V0) ]],
      error = "No matched override function to call" },
    { "ChangeActorShow with 4, 5, 7 and 8 values",
      [[ ActorShowImageUtil.ChangeActorShow(A, 3, 1, 1) ActorShowImageUtil.ChangeActorShow(A, 3, 1, 1, 1)
         ActorShowImageUtil.ChangeActorShow(A, 3, 1, 1, 1, V0, false) ActorShowImageUtil.ChangeActorShow(A, 3, 1, 1, 1, 2, V0, false)
         return StageModelId(A) ]], results = { 3 } },
    { "ids are read as 16 bits", [[ ActorShowImageUtil.ChangeActorShow(A, -1, 2, 2) return StageModelId(A) ]],
      results = { 65535 } },
    { "the same show ids keep the look whatever the model id",
      [[ ActorShowImageUtil.ChangeActorShow(A, 9, 2, 2) return StageModelId(A) ]], results = { 65535 } },
    { "the facade quiet without an image component", [[ ActorShowImageUtil.ChangeCommonModel(OvyraEngine.GameObject("bare"), 0, 5) ]] },
    { "the facade failing without an image component", [[ ActorShowImageUtil.SetModelRotation(OvyraEngine.GameObject("bare"), 5) ]],
      error = "NullReferenceException: bare has no ActorShowImage\n  at ActorShowImageUtil.SetModelRotation" },
    { "the class-table calls", [[ ActorShowImageUtil.SetModelScale(A, 2, 3) ActorShowImageUtil.SetModelRotation(A, 90)
                                  ActorShowImageUtil.SetModelInitRotation(A, V0) ActorShowImageUtil.SeJueseBgEffectPos(A, V0)
                                  ActorShowImageUtil.SetJueseBgEffectRotation(A, V0) ActorShowImageUtil.SetModelRootVisible(A, true)
                                  ActorShowImageUtil.ShowCommonEffect(A, 0, "head")
                                  return ActorShowImageUtil.GetRootContentRtf(A) ~= nil, ActorShowImageUtil.SetDontDesotryOnLoaded(A) ]],
      results = { true, true } },
    { "the constructor makes a new object each time", [[ U1, U2 = ActorShowImageUtil(), ActorShowImageUtil() return not rawequal(U1, U2) ]],
      results = { true } },
    { "CreateImage through an object creates the image and returns nothing",
      [[ local y = ActorShowImage.pos_y local r = { n = select("#", U1:CreateImage({ nModelId = 3, width = 8, height = 8, tShowIdInfo = {} })) }
         return r.n, y - ActorShowImage.pos_y ]], results = { 0, 10 } },
    { "CreateImage through ImageUtilExport returns the object",
      [[ return ImageUtilExport.CreateImage({ nModelId = 3, width = 8, height = 8, tShowIdInfo = {} }).name ]],
      results = { "actor image" } },
    { "an option table without tVect places the root at zero and reads the rest",
      [[ local go = ImageUtilExport.CreateImage({ nModelId = 4, width = 8, height = 8, tShowIdInfo = {} })
         return ImageModelRoot(go), StageModelId(go) ]], results = { 0, 4 } },
    { "an option table with a plain table as tVect",
      [[ local go = ImageUtilExport.CreateImage({ nModelId = 4, tVect = { 1, 2, 3 }, tShowIdInfo = {} }) return ImageModelRoot(go) ]],
      results = { 0 } },
    { "CreateImage without a table is a script error", [[ U1:CreateImage(5) ]], error = "CreateImage: table expected" },
    { "Export from a script changes nothing", [[ ActorShowImageUtil.Export() return type(ImageUtilExport.CreateImage) ]],
      results = { "function" } },
    { "Export with a userdata ignores it", [[ ActorShowImageUtil.Export(A) ]], log = "the argument is no script state" },
  },
}
