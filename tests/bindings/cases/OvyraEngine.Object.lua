-- What scripts see of the engine's object chain: the object's name, id, destroy, keep and
-- copy; a component's scene object and transform; a behaviour's switch; and a script
-- behaviour's handle reaching all of them through its parents.
return {
  fixtures = { "utilFrames", "engineUi" },
  cases = {
    { "no class of the chain constructs",
      [[ local out = {}
         for _, c in ipairs({ OvyraEngine.Object, OvyraEngine.Component, OvyraEngine.Behaviour, OvyraEngine.ScriptBehaviour }) do
           local ok, e = pcall(function() return c() end) out[#out + 1] = not ok and string.find(e, "Can't new this object", 1, true) ~= nil
         end
         return unpack(out) ]], results = { true, true, true, true } },
    { "a name reads and writes through the object",
      [[ local go = OvyraEngine.GameObject("first") go.name = "second" return go.name, go.transform.name ]],
      results = { "second", "second" } },
    { "a name of a number is its text", [[ local go = OvyraEngine.GameObject("n") go.name = 12 return go.name ]],
      results = { "12" } },
    { "instance ids are the object's own and stay",
      [[ local a, b = OvyraEngine.GameObject("a"), OvyraEngine.GameObject("b")
         return a:GetInstanceID() == a:GetInstanceID(), a:GetInstanceID() ~= b:GetInstanceID() ]], results = { true, true } },
    { "an instance member through the dot syntax", [[ local go = OvyraEngine.GameObject("a") return go.GetInstanceID() ]],
      error = "Exception: arg 1 expect self, but get null\n  at OvyraEngine.Object.GetInstanceID" },
    { "Destroy takes effect at the end of the frame",
      [[ local go = OvyraEngine.GameObject("doomed") OvyraEngine.Object.Destroy(go)
         local before = Export2Lua.IsNull(go) caseFrames(1) return before, Export2Lua.IsNull(go) ]], results = { false, true } },
    { "Destroy with a delay waits for it",
      [[ local go = OvyraEngine.GameObject("later") OvyraEngine.Object.Destroy(go, 0.25)
         caseFrames(2, 0.1) local early = Export2Lua.IsNull(go) caseFrames(2, 0.1) return early, Export2Lua.IsNull(go) ]],
      results = { false, true } },
    { "a destroyed object's members fail",
      [[ local go = OvyraEngine.GameObject("gone") OvyraEngine.Object.Destroy(go) caseFrames(1) return go.name ]],
      error = "Exception: arg 1 expect self, but get null\n  at OvyraEngine.Object.get_name" },
    { "Destroy of a text fails the type check", [[ OvyraEngine.Object.Destroy("x") ]], error = "Exception: arg 1 is not type of Object\n  at OvyraEngine.Object.Destroy" },
    { "Instantiate copies a scene object with its children",
      [[ local go = OvyraEngine.GameObject("original") OvyraEngine.GameObject("child").transform:SetParent(go.transform)
         local copy = OvyraEngine.Object.Instantiate(go)
         return rawequal(copy, go), copy.name, copy.transform.childCount, copy.transform:GetChild(0).name ]], results = { false, "original(Clone)", 1, "child" } },
    { "Instantiate of a transform fails the type check",
      [[ return OvyraEngine.Object.Instantiate(OvyraEngine.GameObject("t").transform) ]], error = "Exception: arg 1 is not type of GameObject\n  at OvyraEngine.Object.Instantiate" },
    { "a component's scene object and transform",
      [[ return ui.mask.gameObject.name, ui.mask.transform.name, ui.mask.transform == ui.mask.gameObject.transform ]],
      results = { "masked", "masked", true } },
    { "a component's scene object is read only", [[ ui.mask.gameObject = OvyraEngine.GameObject("other") ]],
      error = "property gameObject is read only" },
    { "a behaviour switches off and on",
      [[ ui.mask.enabled = false local off = ui.mask.enabled ui.mask.enabled = true return off, ui.mask.enabled ]],
      results = { false, true } },
    { "a behaviour's switch takes only a boolean", [[ ui.mask.enabled = 1 ]], error = "Exception: arg 2 expect boolean, got number\n  at OvyraEngine.Behaviour.set_enabled" },
    { "a script behaviour's handle reaches the whole chain",
      [[ local m = ui.mask return m.name, m.enabled, m:GetInstanceID() == m:GetInstanceID(), type(m.transform) ]],
      results = { "masked", true, true, "userdata" } },
  },
}
