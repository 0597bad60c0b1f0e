-- What scripts do with tweens: a value driven through a getter and a setter frame by frame,
-- its ease, end callback, completion, kill, jump and clock; sequences of tweens, intervals
-- and callbacks; an image's fade; and the argument errors of each.
return {
  fixtures = { "utilFrames", "engineUi" },
  setup = [[
    T = OvyraEngine.Tweens
    function valueTween(to, seconds) local box = { v = 0 }
      return T.To(function() return box.v end, function(x) box.v = x end, to, seconds), box end
  ]],
  cases = {
    { "no tween class constructs",
      [[ local out = {}
         for _, c in ipairs({ OvyraEngine.Tween, OvyraEngine.FloatTween, OvyraEngine.Sequence, OvyraEngine.Tweens }) do
           local ok, e = pcall(function() return c() end) out[#out + 1] = not ok and string.find(e, "Can't new this object", 1, true) ~= nil
         end
         return unpack(out) ]], results = { true, true, true, true } },
    { "a linear tween moves its value frame by frame",
      [[ local t, box = valueTween(10, 1) t:SetEase(1) caseFrames(5, 0.1)
         return box.v, t:Elapsed(), t:Duration(), t:IsActive(), t:IsComplete() ]], results = { 5, 0.5, 1, true, false } },
    { "at its end a tween completes and calls its callback once",
      [[ local t, box = valueTween(4, 0.2) local n = 0 t:OnComplete(function() n = n + 1 end) caseFrames(5, 0.1)
         return box.v, n, t:IsComplete(), t:IsActive() ]], results = { 4, 1, true, false } },
    { "Complete jumps to the end",
      [[ local t, box = valueTween(7, 10) local n = 0 t:OnComplete(function() n = n + 1 end) t:Complete() caseFrames(1)
         return box.v, n, t:IsComplete() ]], results = { 7, 1, true } },
    { "Kill stops where it is, or first goes to the end",
      [[ local a, boxA = valueTween(10, 1) a:SetEase(1) local b, boxB = valueTween(10, 1) caseFrames(2, 0.1)
         a:Kill(false) b:Kill(true) caseFrames(3, 0.1) return boxA.v, a:IsActive(), boxB.v ]], results = { 2, false, 10 } },
    { "Goto moves the tween to a time",
      [[ local t, box = valueTween(10, 1) t:SetEase(1) t:Goto(0.25) return box.v, t:Elapsed() ]], results = { 2.5, 0.25 } },
    { "a getter that gives no number starts at 0",
      [[ local v t = T.To(function() return "x" end, function(x) v = x end, 10, 1) t:SetEase(1) caseFrames(1, 0.5) return v ]],
      results = { 5 } },
    { "Kill needs its boolean", [[ local t = valueTween(1, 1) t:Kill() ]], error = "Exception: arg 2 expect boolean, got no value\n  at OvyraEngine.Tween.Kill" },
    { "SetEase takes an ease number", [[ local t = valueTween(1, 1) t:SetEase("linear") ]], error = "Exception: arg 2 expect number, got string\n  at OvyraEngine.Tween.SetEase" },
    { "a tween member through the dot syntax", [[ local t = valueTween(1, 1) t.Complete() ]], error = "Exception: arg 1 expect self, but get null\n  at OvyraEngine.Tween.Complete" },
    { "To needs a getter function", [[ T.To(5, function() end, 1, 1) ]], error = "Exception: arg 1 expect function, got number\n  at OvyraEngine.Tweens.To" },
    { "a sequence runs its tweens one after the other",
      [[ local s = T.NewSequence() local a, boxA = valueTween(1, 0.2) local b, boxB = valueTween(2, 0.2)
         a:SetEase(1) b:SetEase(1) s:SetEase(1) s:Append(a) s:Append(b)
         caseFrames(1, 0.1) local r = { boxA.v, boxB.v } caseFrames(2, 0.1)
         return s:Duration(), r[1], r[2], boxA.v, boxB.v ]], results = { 0.4, 0.5, 0, 1, 1 } },
    { "Join runs beside the last, Insert at its time, intervals and callbacks take their places",
      [[ local s = T.NewSequence() local a, boxA = valueTween(1, 0.2) local b, boxB = valueTween(1, 0.2)
         local c, boxC = valueTween(1, 0.1) local at
         s:Append(a) s:Join(b) s:AppendInterval(0.3) s:AppendCallback(function() at = OvyraEngine.Time.time end) s:Insert(0.9, c)
         local start = OvyraEngine.Time.time caseFrames(11, 0.1)
         return s:Duration(), boxA.v, boxB.v, boxC.v, at - start > 0.45, s:IsComplete() ]],
      results = { 1, 1, 1, 1, true, true } },
    { "a sequence takes only tweens", [[ T.NewSequence():Append(5) ]], error = "Exception: arg 2 is not type of Tween\n  at OvyraEngine.Sequence.Append" },
    { "a nested sequence is a tween", [[ local inner = T.NewSequence() inner:AppendInterval(0.5) local s = T.NewSequence() s:Append(inner)
         return s:Duration() ]],
      results = { 0.5 } },
    { "a failing callback is reported and the sequence goes on",
      [[ local s = T.NewSequence() local after = false
         s:AppendCallback(function() error("callback broke") end) s:AppendInterval(0.1) s:AppendCallback(function() after = true end)
         caseFrames(3, 0.1) return after ]], results = { true }, log = "callback broke" },
    { "Fade moves an image's alpha",
      [[ local t = T.Fade(ui.image, 0.25, 0.2) t:SetEase(1) caseFrames(1, 0.1) local half = ui.alpha() caseFrames(2, 0.1)
         return half, ui.alpha(), t:IsComplete() ]], results = { 0.625, 0.25, true } },
    { "Fade of a mask, which is no graphic", [[ T.Fade(ui.mask, 0, 1) ]], error = "Exception: arg 1 is not type of MaskableGraphic\n  at OvyraEngine.Tweens.Fade" },
  },
}
