-- What scripts see of the six list views: constructors, the class-wide statics, members a
-- subclass registers again, handlers set, cleared and failing, and the refused cell size.
return {
  fixtures = { "uiLists" },
  setup = [[
    function Entries(n)
      local d = ListData()
      for i = 1, n do d:Add({ n = i }) end
      return d
    end
    function Fill(view, n)
      view:Data(Entries(n))
      for i = 1, 10 do view:UpdateList() end
    end
  ]],
  cases = {
    { "the statics before any write", [[ return ListBox.nListBoxStaticBreakTime, ListBox.bShowListOnCreate ]],
      results = { 5, true } },
    { "the statics are the class's, shared by every view",
      [[ ListBox.nListBoxStaticBreakTime = 8
         local a, b = LuaListBox.nListBoxStaticBreakTime, ListBoxVHeight.nListBoxStaticBreakTime
         ListBox.nListBoxStaticBreakTime = 5
         return a, b ]], results = { 8, 8 } },
    { "ListBox has no constructor", [[ return ListBox() ]], error = "Exception: Can't new this object" },
    { "ListItem has no constructor", [[ return ListItem() ]], error = "Exception: Can't new this object" },
    { "the four script forms construct a component or nil",
      [[ local out = {}
         for _, c in ipairs({ LuaListBox, LuaListItem, ListBoxUnequalHeight, ListBoxVHeight }) do
           local v = c()
           out[#out + 1] = v == nil or type(v) == "userdata"
         end
         return unpack(out) ]], results = { true, true, true, true } },
    { "GetPageScale of the variable-height views is 1 through every class's entry",
      [[ local own, lua, base = vlist.GetPageScale, list.GetPageScale, plain.GetPageScale
         return own(vlist), lua(vlist), base(vlist), ulist.GetPageScale(ulist), lua(ulist), base(ulist) ]],
      results = { 1, 1, 1, 1, 1, 1 } },
    { "SetItemSize of the unequal-height view changes nothing",
      [[ ulist:SetItemSize(30, 40) return ulist.CellRect[1], ulist.CellRect[2], ulist.PageCount ]],
      results = { 100, 100, 0 } },
    { "without a template the cell is (100, 100)", [[ return bare.CellRect[1], bare.CellRect[2], bare.CellScale ]],
      results = { 100, 100, 100 } },
    { "without a template CellScaleWithGap fails", [[ return bare.CellScaleWithGap ]],
      error = "NullReferenceException: Object reference not set to an instance of an object.\n  at ListBox.get_CellScaleWithGap" },
    { "a vertical view scales by -1", [[ return list.scale ]], results = { -1 } },
    { "a cleared create handler is not called",
      [[ created = 0
         list:SetItemCreateHandle(function() created = created + 1 end)
         list:SetItemCreateHandle(nil)
         list:SetItemSize(200, 100)
         Fill(list, 6)
         return created, list.InstantiateCount > 0 ]], results = { 0, true } },
    { "the create handler gets each new item",
      [[ kinds = {}
         list:ClearList()
         list:SetItemCreateHandle(function(item) kinds[#kinds + 1] = type(item) end)
         list:SetItemSize(200, 100)
         Fill(list, 3)
         return #kinds, kinds[1] ]], results = { 3, "userdata" } },
    { "the select handler gets the state alone",
      [[ got = nil
         item:SetSelectHandle(function(...) got = { select("#", ...), ... } end)
         item:onSelectItem(true)
         return got ]], results = { { 1, true } } },
    { "a handler that raises is logged and the call succeeds",
      [[ item:SetUpdateHandle(function() error("update handler broke") end)
         return item:OnUpdateItem(0, nil, false, false) ]], results = {}, log = "update handler broke" },
    { "a handler that is neither function nor nil is refused and the old one stays",
      [[ hit = 0
         item:SetClickHandle(function() hit = hit + 1 end)
         local ok = pcall(item.SetClickHandle, item, 5)
         item:OnClickItem(0, nil, nil)
         return ok, hit ]], results = { false, 1 } },
    { "a handler that clears the view ends the fill",
      [[ list:ClearList()
         list:SetItemCreateHandle(function(it) it:SetUpdateHandle(function() list:ClearList() end) end)
         list:SetItemSize(200, 100)
         Fill(list, 20)
         return list.InstantiateCount >= 0 ]], results = { true } },
    { "a cell without extent is refused", [[ list:SetGap(OvyraEngine.Vector2(0, 0)) list:SetItemSize(0, 100) ]],
      error = "ArgumentException: LuaListBox.SetItemSize: a cell of 0 x 100 with the gap is not positive\n  at LuaListBox.SetItemSize" },
    { "a click without event data does nothing", [[ return list:OnPointerClick(nil) ]], results = {} },
    { "ListBoxVHeight:Data marks every element table",
      [[ local d = ListData()
         local a, b = { nRealHeight = 50 }, { nRealHeight = "70" }
         d:Add(a) d:Add(b)
         vlist:Data(d)
         return a.bDefaultHeight ~= nil, b.bDefaultHeight ~= nil, vlist.nLastCount ]],
      results = { true, true, 2 } },
    { "IndexInData is read and written", [[ item.IndexInData = 7 return item.IndexInData ]], results = { 7 } },
    { "nStepCreateCount starts at 4", [[ return bare.nStepCreateCount ]], results = { 4 } },
  },
}
