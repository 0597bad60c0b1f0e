-- The UI toolkit's bases as scripts meet them: none constructs, and a handle native code
-- gives carries its own class, reaching the behaviour chain above it.
return {
  fixtures = { "engineUi" },
  cases = {
    { "no UI base constructs",
      [[ local out = {}
         for _, c in ipairs({ OvyraEngine.UI.Mask, OvyraEngine.UI.MaskableGraphic, OvyraEngine.UI.BaseMeshEffect,
                              OvyraEngine.UI.Shadow, OvyraEngine.UIVertex }) do
           local ok, e = pcall(function() return c() end) out[#out + 1] = not ok and string.find(e, "Can't new this object", 1, true) ~= nil
         end
         return unpack(out) ]], results = { true, true, true, true, true } },
    { "each handle is of its own class",
      [[ return tostring(ui.image), tostring(ui.mask), tostring(ui.shadow) ]],
      results = { "picture (OvyraEngine.UI.Image)", "masked (OvyraEngine.UI.Mask)", "shaded (OvyraEngine.UI.Shadow)" } },
    { "a shadow effect switches off through the behaviour",
      [[ ui.shadow.enabled = false local off = ui.shadow.enabled ui.shadow.enabled = true return off, ui.shadow.enabled ]],
      results = { false, true } },
    { "a handle of another class is refused by the class's name",
      [[ OvyraEngine.Tweens.Fade(ui.shadow, 0, 1) ]], error = "Exception: arg 1 is not type of MaskableGraphic\n  at OvyraEngine.Tweens.Fade" },
    { "the class tables name their classes",
      [[ return tostring(OvyraEngine.UI.Mask), tostring(OvyraEngine.UI.Shadow) ]], results = { "OvyraEngine.UI.Mask, OvyraEngine", "OvyraEngine.UI.Shadow, OvyraEngine" } },
  },
}
