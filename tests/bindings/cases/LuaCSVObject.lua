-- A loaded table's six parts as fields scripts read and write, and the row reads that stay
-- sound when a script hands one object's parts to another.
return {
  fixtures = { "csvTables" },
  setup = [[
    LOAD = function(name, key) return GlobalExport.LoadCSVObject(name, key) end
    ROW = function(o, k) return GlobalExport.GetCSVRow(o, k) end
  ]],
  cases = {
    { "a new object has no table and two empty maps",
      [[ local o = LuaCSVObject() return o.Name, o.KeyCol, o.Loader, o.Indexer, o.DoubleKeys, o.StringKeys ]],
      results = { n = 6, nil, nil, nil, nil, "<handle>", "<handle>" } },
    { "a loaded object holds its parts",
      [[ local o = LOAD("configs/herosample.csv", "nId")
         return type(o.Name), o.KeyCol ~= nil, o.Loader ~= nil, o.Indexer ~= nil ]],
      results = { "string", true, true, true } },
    { "the name is a nullable text",
      [[ local o = LuaCSVObject() o.Name = "heroes" local a = o.Name o.Name = nil return a, o.Name ]],
      results = { n = 2, "heroes", nil } },
    { "a part of the wrong kind is refused", [[ local o = LuaCSVObject() o.KeyCol = o ]],
      error = "Exception: arg 2 is not type of CSVDocument+Column\n  at LuaCSVObject.set_KeyCol" },
    { "a map of the other key kind is refused",
      [[ local o = LuaCSVObject() o.StringKeys = o.DoubleKeys ]], error = "Exception: arg 2 is not type of Dictionary<String,Int32>\n  at LuaCSVObject.set_StringKeys" },
    { "a number is no part", [[ LuaCSVObject().Loader = 5 ]], error = "Exception: arg 2 is not type of CSVDocument\n  at LuaCSVObject.set_Loader" },

    { "without a key column rows are addressed by number",
      [[ local o = LOAD("configs/herosample.csv", "nId") o.KeyCol = nil
         local ok, row = ROW(o, 2) return ok, row.sName, row.nId, (select(2, ROW(o, 4))) ]],
      results = { n = 4, true, "Ash, the Grey", 1002, nil } },
    { "parts moved between objects of one table keep working",
      [[ local a, b = LOAD("configs/herosample.csv", "nId"), LuaCSVObject()
         b.Loader, b.KeyCol, b.Indexer = a.Loader, a.KeyCol, a.Indexer
         local ok, row = ROW(b, 1003) return ok, row.sName ]],
      results = { true, "Ember" } },
    { "another table's index pointing past the rows is an error, not a read",
      [[ local a, one = LOAD("configs/herosample.csv", "nId"), LOAD("configs/one.csv", "nId")
         a.Loader = one.Loader return ROW(a, 1003) ]],
      results = { false }, log = "Index was outside the bounds of the array." },
    { "another table's text keys pointing past the rows are an error",
      [[ local a, one = LOAD("configs/herosample.csv", "sName"), LOAD("configs/one.csv", "sName")
         one.StringKeys = a.StringKeys return ROW(one, "Ember") ]],
      results = { false }, log = "Index was outside the bounds of the array." },
    { "a key found in another table's keys but inside the rows gives that row",
      [[ local a, one = LOAD("configs/herosample.csv", "sName"), LOAD("configs/one.csv", "sName")
         one.StringKeys = a.StringKeys local ok, row = ROW(one, "Warden") return ok, row.nId ]],
      results = { true, 7 } },
    { "a key that no map holds gives no row", [[ return ROW(LOAD("configs/herosample.csv", "sName"), "Nobody") ]],
      results = { n = 2, true, nil } },
    { "without a table the row read fails", [[ return ROW(LuaCSVObject(), 1) ]], results = { false },
      log = "GetCSVRow error NullReferenceException" },
    { "without its text keys the row read fails",
      [[ local o = LOAD("configs/herosample.csv", "sName") o.StringKeys = nil return ROW(o, "Warden") ]],
      results = { false }, log = "NullReferenceException" },
    { "without its number keys the row read fails",
      [[ local o = LOAD("configs/herosample.csv", "fSpeed") o.DoubleKeys = nil return ROW(o, 1.5) ]],
      results = { false }, log = "NullReferenceException" },
    { "a key column of another kind than the index reads no row",
      [[ local a, b = LOAD("configs/herosample.csv", "nId"), LOAD("configs/herosample.csv", "sName")
         a.KeyCol = b.KeyCol return ROW(a, "Warden") ]],
      results = { n = 2, true, nil } },
  },
}
