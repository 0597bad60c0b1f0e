-- What scripts reach of the UI stage models and their facade: Rotation by type, the shared
-- height base, the ids read as 16 bits, bones only once a model is there, the callbacks.
return {
  -- ModelsArrive(): every model asked for arrives (a "body", bones "hand_r/tip" and "head",
  -- clips "Idle" and "ShownIdle"); Frames(n): n frames of 0.1 s; StageOf(go): its UISceneModel;
  -- StageModelId(go): the model id it holds; StageMouse(go): whether its click handler is on.
  fixtures = { "modelLoads" },
  setup = [[
    V0 = OvyraEngine.Vector3(0, 0, 0)
    function NewStage(id) return UISceneModelUitl.CreateUISceneModel(0, id, -1, -1, -1, -1, nil, V0, 1, "Idle", nil, 23) end
  ]],
  cases = {
    { "pos_y starts at 0", [[ return UISceneModel.pos_y ]], results = { 0 } },
    { "two CreateUISceneModel calls leave pos_y at -20", [[ A = NewStage(5) B = NewStage(6) return UISceneModel.pos_y ]],
      results = { -20 } },
    { "an object does not reach pos_y", [[ return StageOf(A).pos_y ]], results = { n = 1, nil } },
    { "the new object is the \"ui scene model\"", [[ return A.name, StageOf(A).modelLayer ]],
      results = { "ui scene model", 23 } },
    { "GetModelGo is nil before a load", [[ return UISceneModelUitl.GetModelGo(A), StageOf(A):GetModelGo() ]],
      results = { n = 2, nil, nil } },
    { "GetBone fails before a load", [[ return StageOf(A):GetBone("head") ]], error = "NullReferenceException: UISceneModel.GetBone: no model is loaded\n  at UISceneModel.GetBone" },
    { "PlayEffectInBone fails before a load", [[ return StageOf(A):PlayEffectInBone(7, "head", nil) ]],
      error = "NullReferenceException: UISceneModel.GetBone: no model is loaded\n  at UISceneModel.PlayEffectInBone" },
    { "onModelLoadedCallBack is called when a model has loaded",
      [[ loaded = 0 StageOf(A).onModelLoadedCallBack = function() loaded = loaded + 1 end
         Frames(1) ModelsArrive() return loaded, UISceneModelUitl.GetModelGo(A) ~= nil ]], results = { 1, true } },
    { "an added callback runs after the assigned one",
      [[ order = "" local s = StageOf(A) s.onModelLoadedCallBack = function() order = order .. "a" end
         s.onModelLoadedCallBack = { "+=", function() order = order .. "b" end }
         s:ChangeShow(0, 5, -1, -1, -1, 1, V0) ModelsArrive() return order ]], results = { "ab" } },
    { "onModelLoadedCallBack is write-only", [[ return StageOf(A).onModelLoadedCallBack ]],
      error = "write only" },
    { "GetBone with nil, an empty or an unknown name gives the model itself",
      [[ local s, m = StageOf(A), UISceneModelUitl.GetModelGo(A).transform
         return s:GetBone(nil) == m, s:GetBone("") == m, s:GetBone("none") == m, s:GetBone("tip").name ]],
      results = { true, true, true, "tip" } },
    { "PlayEffectInBone with nil plays without a callback", [[ return StageOf(A):PlayEffectInBone(0, "head", nil) ]] },
    { "Rotation with a vector", [[ StageOf(A):Rotation(OvyraEngine.Vector3(10, 20, 30)) return A.transform.eulerAngles[2] ]],
      results = { 20 } },
    { "Rotation with a number keeps x and z", [[ StageOf(A):Rotation(90) local e = A.transform.eulerAngles return e[1], e[2], e[3] ]],
      results = { 10, 90, 30 } },
    { "Rotation with two numbers", [[ StageOf(A):Rotation(1, 2) ]], error = "No matched override function to call" },
    { "Rotation with none", [[ StageOf(A):Rotation() ]], error = "No matched override function to call" },
    { "Rotation with nil", [[ StageOf(A):Rotation(nil) ]], error = "No matched override function to call" },
    { "Rotation with a string", [[ StageOf(A):Rotation("y") ]], error = "No matched override function to call" },
    { "ChangeActorShow reads -1 as 65535",
      [[ UISceneModelUitl.ChangeActorShow(A, -1, -1, -1, -1, 1, V0) return StageModelId(A) ]], results = { 65535 } },
    { "Init lowers pos_y by 10 and places the object",
      [[ local s = StageOf(B) s:Init(0, 0, -1, -1, -1, -1, nil, OvyraEngine.Vector3(0, 1, 0), 2, "Idle", nil, 22)
         return UISceneModel.pos_y, s.modelLayer, B.transform.localPosition[2] ]], results = { -30, 22, 1 } },
    { "a class-table write of pos_y is shared", [[ UISceneModel.pos_y = -100 NewStage(5) return UISceneModel.pos_y ]],
      results = { -110 } },
    { "SetCollider without a model gives false", [[ C = NewStage(0) return StageOf(C):SetCollider(nil, ListString(), ListString(), nil, nil) ]],
      results = { false } },
    { "the facade's SetCollider drops the result", [[ return UISceneModelUitl.SetCollider(C, OvyraEngine.GameObject("eye"), ListString(), ListString(), nil, nil) ]],
      results = {} },
    { "the facade's SetCollider fails without a camera object", [[ UISceneModelUitl.SetCollider(C, nil, ListString(), ListString(), nil, nil) ]],
      error = "NullReferenceException: UISceneModelUitl.SetCollider: no camera object\n  at UISceneModelUitl.SetCollider" },
    { "SetCollider with a nil touchList fails before attaching",
      [[ D = NewStage(7) Frames(1) ModelsArrive() return StageOf(D):SetCollider(nil, ListString(), nil, function() end, nil) ]],
      error = "ArgumentNullException: touchList\n  at UISceneModel.SetCollider", check = [[ return StageMouse(D) == false ]] },
    { "SetCollider with a nil ignoreList fails before attaching",
      [[ return StageOf(D):SetCollider(nil, nil, ListString(), function() end, nil) ]],
      error = "ArgumentNullException: ignoreList\n  at UISceneModel.SetCollider", check = [[ return StageMouse(D) == false ]] },
    { "SetCollider with both lists", [[ return StageOf(D):SetCollider(nil, ListString(), ListString(), nil, nil) ]],
      results = { true }, check = [[ return StageMouse(D) == true ]] },
    { "the facade's quiet and failing members on nil",
      [[ UISceneModelUitl.PlayAnimation(nil, "Idle", 1, false) UISceneModelUitl.SetBRDFShader(nil, true)
         return UISceneModelUitl.GetModelGo(nil) ]], results = { n = 1, nil } },
    { "ChangeActorShow fails on nil", [[ UISceneModelUitl.ChangeActorShow(nil, 5, 1, 1, 1, 1, V0) ]],
      error = "NullReferenceException: Object reference not set to an instance of an object\n  at UISceneModelUitl.ChangeActorShow" },
    { "ShowCommonEffect and ChangeActorShow do nothing on an object without a stage model",
      [[ local bare = OvyraEngine.GameObject("bare") UISceneModelUitl.ShowCommonEffect(bare, 1, "head")
         UISceneModelUitl.ChangeActorShow(bare, 5, 1, 1, 1, 1, V0) ]] },
    { "SetScale fails on nil", [[ UISceneModelUitl.SetScale(nil, 2) ]], error = "NullReferenceException: Object reference not set to an instance of an object\n  at UISceneModelUitl.SetScale" },
    { "ShowCommonEffect fails on nil", [[ UISceneModelUitl.ShowCommonEffect(nil, 1, "head") ]],
      error = "NullReferenceException: Object reference not set to an instance of an object\n  at UISceneModelUitl.ShowCommonEffect" },
    { "UISceneModelUitl makes a new object each time", [[ local a, b = UISceneModelUitl(), UISceneModelUitl() return not rawequal(a, b) ]],
      results = { true } },
    { "UISceneModel has no constructor", [[ return UISceneModel() ]], error = "Exception: Can't new this object" },
    { "DestroyUISceneModel", [[ UISceneModelUitl.DestroyUISceneModel(B) ]] },
  },
}
