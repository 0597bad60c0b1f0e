-- What scripts see of float tips and floating numbers: the two kind tables, kinds outside
-- them passed on, overloads by count, the sign of a number drawn again, the gap that
-- ShowWithSpace stores after its layout, and the read-only roots.
return {
  fixtures = { "numSprites" },
  setup = [[ at = OvyraEngine.Vector3(0, 0, 5) up = OvyraEngine.Vector3(0, 1, 0) origin = OvyraEngine.Vector2(0, 0) ]],
  cases = {
    { "the kind tables",
      [[ return FloatTipType.eInvincible, NumTextType.Count, FloatTipType.eExp, NumTextType.eExp ]],
      results = { 11, 16, 0, 12 } },
    { "a tip with five values", [[ return FloatTip.Show(FloatTipType.eNum, at, up, 12, NumTextType.eRed) ]],
      results = { "<handle>" } },
    { "a tip with seven values", [[ return FloatTip.Show(FloatTipType.eRecover, at, up, 30, NumTextType.eGreen, true, 0.5) ]],
      results = { "<handle>" } },
    { "a tip with six values matches no form", [[ return FloatTip.Show(FloatTipType.eNum, at, up, 12, NumTextType.eRed, true) ]],
      error = "No matched override function to call" },
    { "a tip of a kind outside the table is started", [[ local t = FloatTip.Show(20, at, up, 7, NumTextType.eRed) t:onDestroy() ]] },
    { "a style outside the table reaches the number",
      [[ local n = NumText() n:init(20, nil, origin) return n:setNumber(5) ]], results = { 0 }, log = "style 20" },
    { "setNumber with the receiver alone matches no form", [[ local n = NumText() return n.setNumber(n) ]],
      error = "No matched override function to call" },
    { "the same number with its sign switched on is drawn again",
      [[ local n = NumText() return n:setNumber(5), n:setNumber(5, true), n:setNumber(5) ]], results = { 10, 20, 10 } },
    { "ShowWithSpace lays the number out before it stores the gap",
      [[ local n = NumText.ShowWithSpace(NumTextType.eRed, nil, origin, 42, 7)
         return n:getSize()[1], n:setNumber(43) ]], results = { 20, 34 } },
    { "Show clears the gap", [[ local n = NumText.Show(NumTextType.eRed, nil, origin, 42) return n:setNumber(43) ]],
      results = { 20 } },
    { "the panel root is a transform", [[ return NumText.PanelNumRoot.gameObject.name ]],
      results = { "NumTextPoolPanelNum" } },
    { "writing PanelNumRoot is refused", [[ NumText.PanelNumRoot = nil ]], error = "property PanelNumRoot is read only" },
    { "writing GameObjRoot is refused", [[ NumText.GameObjRoot = nil ]], error = "property GameObjRoot is read only" },
    { "layouts take whole numbers", [[ local n = NumText() n:layoutToCenter(3, 4) n:layoutToLeftCenter(2) ]], results = {} },
    { "the tips' root is one object", [[ return FloatTip.GetRootTransform() == FloatTip.GetRootTransform() ]],
      results = { true } },
  },
}
