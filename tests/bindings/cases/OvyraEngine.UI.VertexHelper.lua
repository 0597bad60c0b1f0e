-- What scripts see of the engine's mesh builder and pointer event data: handles of their
-- own classes that the mesh effects and pointer handlers take, the builder's counts, stream
-- and triangles, and a handle of another class refused by the class's name.
return {
  fixtures = { "uiMesh" },
  cases = {
    { "the mesh builder has no constructor", [[ return OvyraEngine.UI.VertexHelper() ]], error = "Exception: Can't new this object" },
    { "pointer event data has no constructor", [[ return OvyraEngine.EventSystems.PointerEventData() ]],
      error = "Exception: Can't new this object" },
    { "a quad counts its vertices and indices",
      [[ local vh = Quad() return vh.currentVertCount, vh.currentIndexCount ]], results = { 4, 6 } },
    { "the stream holds three vertices a triangle, an added one included",
      [[ local vh, stream = Quad(), Vertices() vh:AddTriangle(0, 2, 3) vh:GetUIVertexStream(stream)
         return vh.currentIndexCount, VertexCount(stream) ]], results = { 9, 9 } },
    { "a triangle naming no vertex leaves the stream as it was",
      [[ local vh, stream = Quad(), Vertices() vh:AddTriangle(0, 1, 40) vh:GetUIVertexStream(stream)
         return VertexCount(stream) ]], results = { 6 } },
    { "Clear empties the mesh", [[ local vh = Quad() vh:Clear() return vh.currentVertCount, vh.currentIndexCount ]],
      results = { 0, 0 } },
    { "the stream needs a list", [[ Quad():GetUIVertexStream(nil) ]], error = "NullReferenceException: Object reference not set to an instance of an object.\n  at OvyraEngine.UI.VertexHelper.GetUIVertexStream" },
    { "the counts are read only", [[ Quad().currentVertCount = 1 ]], error = "property currentVertCount is read only" },
    { "the word art multiplies the builder's mesh behind itself",
      [[ local vh = Quad() art:ModifyMesh(vh) return vh.currentVertCount ]], results = { 54 } },
    { "the gradient recolours the builder's mesh",
      [[ gradient:SetNewColor(OvyraEngine.Color32(255, 0, 0, 255), OvyraEngine.Color32(0, 0, 255, 255))
         local vh, stream = Quad(), Vertices() gradient:ModifyMesh(vh) vh:GetUIVertexStream(stream)
         return TopColor(stream) ]], results = { 255, 0, 0 } },
    { "an effect refuses a handle of another class as its mesh", [[ art:ModifyMesh(click) ]],
      error = "Exception: arg 2 is not type of VertexHelper\n  at WordArt.ModifyMesh" },
    { "a builder is no vertex list", [[ gradient:ModifyVertices(Quad()) ]], error = "Exception: arg 2 is not type of List<UIVertex>\n  at UIGradient.ModifyVertices" },
    { "a rich text takes pointer event data", [[ rt:OnPointerDown(click) rt:OnPointerUp(click) return rt:OnPointerClick(click) ]],
      results = {} },
    { "a rich text refuses a handle of another class as its event", [[ rt:OnPointerClick(Quad()) ]],
      error = "Exception: arg 2 is not type of PointerEventData\n  at QenRichText.OnPointerClick" },
    { "a list view refuses a handle of another class as its event", [[ list:OnPointerClick(rt) ]],
      error = "Exception: arg 2 is not type of PointerEventData\n  at ListBox.OnPointerClick" },
    { "an event handle keeps its class", [[ local a = click return a == click, type(click) ]],
      results = { true, "userdata" } },
  },
}
