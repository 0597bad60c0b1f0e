-- Util's members on the engine classes they take first: the rect transform's own forms, the
-- transform's through the parent link, the scene object's, and the vectors' by value.
return {
  fixtures = { "utilValueTypes", "utilRects" },
  cases = {
    { "a rect transform tests its anchored position, a transform its world position",
      [[ local r, p = rects.rect(), rects.plain() p.position = OvyraEngine.Vector3(5, 5, 0) r:SetParent(p)
         r.anchoredPosition = OvyraEngine.Vector2(-10000, -10000)
         return r:IsValidPos(), rects.plain().IsValidPos(r) ]], results = { false, true } },
    { "a rect transform's SetInvalidPos moves its anchored position",
      [[ local r = rects.rect() r:SetInvalidPos() local p = r.anchoredPosition return p.x, p.y ]], results = { -10000, -10000 } },
    { "a transform tests its world position",
      [[ local t = rects.plain() t.position = OvyraEngine.Vector3(-10000, -10000, 0) local hidden = t:IsValidPos()
         t.position = OvyraEngine.Vector3(1, 2, 3) return hidden, t:IsValidPos() ]], results = { false, true } },
    { "a rect transform finds the local forms through the transform",
      [[ local r = rects.rect() local before = r:IsValidLocalPos() r:SetInvalidLocalPos() return before, r:IsValidLocalPos() ]],
      results = { true, false } },
    { "a transform is no rect transform", [[ local r = rects.rect() r.Center(rects.plain()) ]], error = "InvalidCastException: Unable to cast object of type 'OvyraEngine.Transform' to type 'OvyraEngine.RectTransform'.\n  at OvyraEngine.RectTransform.Center" },
    { "a nil receiver", [[ rects.plain().IsValidPos(nil) ]], error = "Exception: arg 1 expect self, but get null\n  at OvyraEngine.Transform.IsValidPos" },
    { "Center, MatchRect and LeftCenter on a rect transform",
      [[ local r = rects.rect() r:LeftCenter(12) local a = r.anchoredPosition.x r:Center() local b = r.anchoredPosition.x
         r:MatchRect() local m = r.anchorMax return a, b, m.x, m.y ]], results = { 12, 0, 1, 1 } },
    { "a scene object's layers", [[ local go = OvyraEngine.GameObject("layered") go:SetLayerRecursively(5) return go.layer ]],
      results = { 5 } },
    { "a transform is no scene object", [[ local go = OvyraEngine.GameObject("g") go.SetLayerRecursively(go.transform, 1) ]],
      error = "InvalidCastException: Unable to cast object of type 'OvyraEngine.Transform' to type 'OvyraEngine.GameObject'.\n  at OvyraEngine.GameObject.SetLayerRecursively" },
    { "a vector's IsZero", [[ return OvyraEngine.Vector3(0, 0.00005, 0):IsZero(), OvyraEngine.Vector3(0, 1, 0):IsZero() ]],
      results = { true, false } },
    { "IsZero of no vector", [[ return OvyraEngine.Vector3.IsZero({}) ]], error = "Exception: Invalid vector3 argument at 1\n  at OvyraEngine.Vector3.IsZero" },
    { "IsZero of a text", [[ return OvyraEngine.Vector3.IsZero("0") ]], error = "Exception: Invalid vector3 argument at 1\n  at OvyraEngine.Vector3.IsZero" },
    { "AlmostEquals on equal vectors gives true and the second",
      [[ local a2, b2 = OvyraEngine.Vector2(1, 2):AlmostEquals(OvyraEngine.Vector2(1, 2.00005))
         local a3, b3 = OvyraEngine.Vector3(1, 2, 3):AlmostEquals(OvyraEngine.Vector3(1, 2, 3))
         local a4, b4 = OvyraEngine.Vector4(1, 2, 3, 4):AlmostEquals(OvyraEngine.Vector4(1, 2, 3, 5))
         return a2, b2.y, a3, b3.z, a4, b4.w ]], results = { true, 2.00005, true, 3, false, 5 } },
    { "AlmostEquals with no second vector", [[ return OvyraEngine.Vector4(1, 2, 3, 4):AlmostEquals(5) ]],
      error = "Exception: Invalid vector4 argument at 2\n  at OvyraEngine.Vector4.AlmostEquals" },
  },
}
