-- What scripts see of the rich text and word art: the shared font, colour quantisation,
-- clamps, the 32-bit outline colour, layout answers, clicks and long presses, the
-- class-wide statics before and after start-up, and the write-only callback fields.
return {
  fixtures = { "uiRichText", "richTextSamples" },
  cases = {
    { "before start-up the class is in editor mode with its own formats",
      [[ return QenRichText.editorMode, QenRichText.emotePngPathFormat, QenRichText.animEmotePrefabPathFormat ]],
      results = { true, "Assets/QenRichText/Atlas/i{0}.png", "Assets/QenRichText/Prefabs/i{0}.prefab" } },
    { "QenRichText has no constructor", [[ return QenRichText() ]], error = "Exception: Can't new this object" },
    { "LuaRichText and WordArt construct a component or nil",
      [[ local a, b = LuaRichText(), WordArt()
         return a == nil or type(a) == "userdata", b == nil or type(b) == "userdata" ]], results = { true, true } },
    { "the font is shared by every rich text",
      [[ rt2.font = nil rt1.font = arial return rt2.font == arial, qt.font == arial ]], results = { true, true } },
    { "a colour keeps 8 bits a channel",
      [[ rt1.color = OvyraEngine.Color(0.5, 0.5, 0.5, 1) local c = rt1.color return c[1], c[2], c[3], c[4] ]],
      results = { 127 / 255, 127 / 255, 127 / 255, 1 } },
    { "setters keep their clamps",
      [[ local size, chars = rt1.fontSize, rt1.maxChars
         rt1.fontSize = 0 rt1.maxChars = -5
         art.halfSampleCountX = 0 local lowX = art.halfSampleCountX
         art.halfSampleCountY = 11
         local a, b = rt1.fontSize, rt1.maxChars
         rt1.fontSize, rt1.maxChars = size, chars
         return a, b, lowX, art.halfSampleCountY ]], results = { 1, 0, 1, 10 } },
    { "halfSampleCountX above 10 reads 10", [[ art.halfSampleCountX = 11 return art.halfSampleCountX ]],
      results = { 10 } },
    { "the outline colour is stored while the outline is off",
      [[ rt1.isNeedOutLine = false rt1.outLineColor = OvyraEngine.Color32(200, 10, 20, 255)
         local r, g, b, a = Channels(rt1.outLineColor)
         return rt1.isNeedOutLine, r, g, b, a ]], results = { false, 200, 10, 20, 255 } },
    { "a script table is no 32-bit colour", [[ rt1.outLineColor = { 1, 0, 0, 1 } ]],
      error = "NullReferenceException: Object reference not set to an instance of an object.\n  at QenRichText.set_outLineColor" },
    { "a handle of another type is no font", [[ rt1.font = rt2 ]], error = "Exception: arg 2 is not type of Font\n  at QenRichText.set_font" },
    { "the font handle carries its engine class", [[ return arial.name, arial.GetInstanceID ~= nil ]],
      results = { "Arial", true } },
    { "the word art's colours are 32-bit colour handles",
      [[ art.GradientTopColor = OvyraEngine.Color32(1, 2, 3, 4) return Channels(art.GradientTopColor) ]],
      results = { 1, 2, 3, 4 } },
    { "an anchor outside the table is stored as given", [[ rt1.alignment = 42 return rt1.alignment ]],
      results = { 42 } },
    { "an anchor that is no number fails", [[ rt1.alignment = "middle" ]], error = "Exception: arg 2 expect number, got string\n  at QenRichText.set_alignment" },
    { "the layout answers",
      [[ return rt1.flexibleHeight, rt1.flexibleWidth, rt1.minHeight, rt1.minWidth, rt1.layoutPriority ]],
      results = { -1, -1, 0, 0, 0 } },
    { "the layout hooks change nothing", [[ return rt1:CalculateLayoutInputHorizontal() ]], results = {} },
    { "a click without event data fires nothing",
      [[ fired = 0 rt1:SetLinkHandle(function() fired = fired + 1 end) rt1:SetClickHandle(function() fired = fired + 1 end)
         rt1.text = "<url=item1>sword</url> plain"
         rt1:OnPointerClick(nil)
         return fired ]], results = { 0 } },
    { "a click on the link calls the link handler with its argument",
      [[ got = nil rt1:SetLinkHandle(function(arg) got = arg end)
         rt1.text = "<url=item1>sword</url> plain"
         rt1:OnPointerClick(LinkPoint(rt1))
         return got ]], results = { "item1" } },
    { "a click after a press of over a second fires no link",
      [[ got, long = nil, 0
         rt1:SetLinkHandle(function(arg) got = arg end)
         rt1:SetLongPressHandle(function() long = long + 1 end)
         local at = LinkPoint(rt1)
         rt1:OnPointerDown(at) Frames(15, 0.1) rt1:OnPointerUp(at) rt1:OnPointerClick(at)
         return got, long ]], results = { n = 2, nil, 1 } },
    { "a handler that raises is logged and the click succeeds",
      [[ rt1:SetLinkHandle(function() error("link handler broke") end) rt1:OnPointerDown(nil) rt1:OnPointerUp(nil)
         return rt1:OnPointerClick(LinkPoint(rt1)) ]], results = {}, log = "link handler broke" },
    { "an assigned onClick replaces the forwarder",
      [[ calls = {}
         rt2.text = "<url=a>x</url> plain"
         rt2.onClick = function() calls[#calls + 1] = "assigned" end
         rt2:SetClickHandle(function() calls[#calls + 1] = "handle" end)
         rt2:OnPointerClick(MissPoint(rt2))
         return calls ]], results = { { "assigned" } } },
    { "an added onClick runs after the forwarder",
      [[ calls = {}
         rt1:SetClickHandle(function() calls[#calls + 1] = "handle" end)
         rt1.onClick = { "+=", function() calls[#calls + 1] = "added" end }
         rt1:OnPointerClick(MissPoint(rt1))
         return calls ]], results = { { "handle", "added" } } },
    { "onLinkClick is write only", [[ return rt1.onLinkClick ]], error = "property onLinkClick is write only" },
    { "onClick is write only", [[ return rt1.onClick ]], error = "property onClick is write only" },
    { "onLongPress is write only", [[ return rt1.onLongPress ]], error = "property onLongPress is write only" },
    { "assetDelegate is write only", [[ return QenRichText.assetDelegate ]],
      error = "property assetDelegate is write only" },
    { "a callback field refuses a value that is no delegate", [[ rt1.onClick = 5 ]], error = "Exception: expect valid Delegate\n  at QenRichText.set_onClick" },
    { "a path format must name the number once", [[ QenRichText.emotePngPathFormat = "ui,i{0}_{1}," ]],
      error = "ArgumentException: QenRichText: an emote path format names the emote number once, as {0}: ui,i{0}_{1},\n  at QenRichText.set_emotePngPathFormat", check = [[ return QenRichText.emotePngPathFormat == "Assets/QenRichText/Atlas/i{0}.png" ]] },
    { "a path format without the number is refused", [[ QenRichText.animEmotePrefabPathFormat = "ui,fixed," ]],
      error = "ArgumentException: QenRichText: an emote path format names the emote number once, as {0}: ui,fixed,\n  at QenRichText.set_animEmotePrefabPathFormat" },
    { "the loader gets the format with the emote's decimal number",
      [[ asked = {}
         QenRichText.emotePngPathFormat = "ui,i{0},"
         QenRichText.assetDelegate = function(path) asked[#asked + 1] = path return nil end
         rt1.text = "<emote=0005>"
         QenRichText.emotePngPathFormat = "Assets/QenRichText/Atlas/i{0}.png"
         return asked ]], results = { { "ui,i5," } } },
    { "the sample lines ask for emote 5 as a picture and 505 as an animated emote",
      [[ asked = {}
         QenRichText.emotePngPathFormat = "ui,i{0},"
         QenRichText.animEmotePrefabPathFormat = "ui,anim{0},"
         QenRichText.assetDelegate = function(path) asked[#asked + 1] = path return nil end
         rt1.text = Samples.chat
         rt1.text = Samples.animated
         QenRichText.emotePngPathFormat = "Assets/QenRichText/Atlas/i{0}.png"
         QenRichText.animEmotePrefabPathFormat = "Assets/QenRichText/Prefabs/i{0}.prefab"
         QenRichText.assetDelegate = nil
         return asked ]], results = { { "ui,i5,", "ui,anim505," } } },
    { "a tap on the sample chat line's link calls the link handler",
      [[ got = nil rt1:SetLinkHandle(function(arg) got = arg end) rt1.text = Samples.chat
         local at = LinkPoint(rt1) rt1:OnPointerDown(at) rt1:OnPointerUp(at) rt1:OnPointerClick(at)
         return got ]], results = { "gate" } },
    { "holding the sample's link over a second is a long press and fires no link",
      [[ got, long = nil, 0
         rt1:SetLinkHandle(function(arg) got = arg end)
         rt1:SetLongPressHandle(function() long = long + 1 end)
         rt1.text = Samples.longPress
         local at = LinkPoint(rt1)
         rt1:OnPointerDown(at) Frames(math.ceil(Samples.holdSeconds / 0.1), 0.1) rt1:OnPointerUp(at) rt1:OnPointerClick(at)
         return got, long, Samples.holdSeconds > 1 ]], results = { n = 3, nil, 1, true } },
    { "start-up leaves editor mode", [[ StartUp() return QenRichText.editorMode ]], results = { false },
      check = [[ QenRichText.editorMode = true QenRichText.assetDelegate = nil return true ]] },
    { "ModifyMesh with nil fails while the effect is active", [[ art:ModifyMesh(nil) ]],
      error = "NullReferenceException: Object reference not set to an instance of an object.\n  at WordArt.ModifyMesh" },
  },
}
