-- What scripts reach of a show image component: ChangeShow by count, Rotation by type, the
-- shared height base on the class table, bones only with a model, the members the face lacks.
return {
  fixtures = { "modelLoads" },
  setup = [[
    V0 = OvyraEngine.Vector3(0, 0, 0)
    A = ActorShowImageUtil.CreateImageCommonModel(0, 5, nil, 64, 32, V0, false)
    I = ImageOf(A)
  ]],
  cases = {
    { "pos_y is 10 lower after the first image", [[ return ActorShowImage.pos_y ]], results = { -10 } },
    { "an object does not reach pos_y", [[ return I.pos_y ]], results = { n = 1, nil } },
    { "pos_y is 10 lower after an Init",
      [[ local before = ActorShowImage.pos_y I:Init(0, 5, -1, -1, -1, -1, nil, 64, 32, V0, false, 1, false)
         return before - ActorShowImage.pos_y ]], results = { 10 } },
    { "GetBone fails before a load", [[ I:GetBone("head") ]], error = "NullReferenceException: ActorShowImage.GetBone: no model is loaded\n  at ActorShowImage.GetBone" },
    { "PlayEffectInBone fails before a load", [[ I:PlayEffectInBone(7, "head", nil) ]], error = "NullReferenceException: ActorShowImage.GetBone: no model is loaded\n  at ActorShowImage.PlayEffectInBone" },
    { "ChangeShow with 6, 7 and 9 values",
      [[ I:ChangeShow(0, 6, -1, -1, 1) I:ChangeShow(0, 7, -1, -1, -1, 1) I:ChangeShow(0, 8, -1, -1, -1, 1, V0, false)
         return StageModelId(A) ]], results = { 8 } },
    { "ChangeShow with 8 stack values matches no form", [[ I:ChangeShow(0, 8, -1, -1, -1, 1, V0) ]],
      error = "No matched override function to call" },
    { "Rotation with a number and a vector", [[ I:Rotation(OvyraEngine.Vector3(0, 10, 0)) I:Rotation(20) ]] },
    { "Rotation with a string", [[ I:Rotation("y") ]], error = "No matched override function to call" },
    { "a bone once the model has loaded", [[ ModelsArrive() return I:GetBone("tip").name, I:GetBone("") == I:GetModelGo().transform ]],
      results = { "tip", true } },
    { "PlayEffectInBone with nil", [[ I:PlayEffectInBone(0, "head", nil) ]] },
    { "InitShowTypeInfo fails on nil", [[ I:InitShowTypeInfo(nil) ]], error = "NullReferenceException: ActorShowImage.InitShowTypeInfo: no table\n  at ActorShowImage.InitShowTypeInfo" },
    { "SetExtraOptions fails on nil", [[ I:SetExtraOptions(nil) ]], error = "NullReferenceException: ActorShowImage.SetExtraOptions: no table\n  at ActorShowImage.SetExtraOptions" },
    { "the members the face does not have", [[ return I.ClearAdditionModel, I.RemoveAdditionModel ]],
      results = { n = 2, nil, nil } },
    { "the other members", [[ I:CreateRt() I:DestroyRt() I:ShowFlyBack() I:ShowFootPrint() I:ShowJianQi() I:CheckShowEffect()
                              I:SetModelScale(1, 1) I:SetModelRootVisible(true) I:ChangeReplaceShader("Ombervale/UIImageRT")
                              I:SeJueseBgEffectPos(V0) I:SetJueseBgEffectRotation(V0) I:ShowCommonEffect(0, "head")
                              return I:GetRootContentRtf() ~= nil ]], results = { true } },
    { "no constructor", [[ return ActorShowImage() ]], error = "Exception: Can't new this object" },
    { "CharCreateShow has no constructor", [[ return CharCreateShow() ]], error = "Exception: Can't new this object" },
    { "CommonModelType has the sixteen kinds",
      [[ local n = 0 for _ in pairs(CommonModelType) do n = n + 1 end
         return n, CommonModelType.Monster, CommonModelType.eActorModel, CommonModelType.FlyBack ]], results = { 16, 0, 15, 6 } },
  },
}
