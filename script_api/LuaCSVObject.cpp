/*
 * Builds a fresh Lua table for one row from a cached column list, remade when scripts swap Loader
 * or KeyCol.
 */
#include "script_api/LuaCSVObject.h"

#include "script_api/Export2Lua.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(LuaCSVObject, Object, "", kGameModule, kTypeNone)

void LuaCSVObject::PushRow(lua_State* L, int32_t row) const {
  // With three rows, 0 to 2 give a table; -1 and 3 give nil.
  if (!Loader || row < 0 || row >= Loader->RowCount()) {
    lua_pushnil(L);
    return;
  }
  // An empty list is not taken as cached while the document has columns.
  if (shapeOf_ != Loader.Get() || shapeKey_ != KeyCol.Get() || (shape_.empty() && Loader->ColumnCount() > 0)) {
    shape_.clear();
    for (int32_t c = 0; c < Loader->ColumnCount(); ++c) {
      Ref<CSVDocument::Column> col = Loader->GetColumn(c);
      if (col && !col->Commented() && col.Get() != KeyCol.Get()) shape_.push_back(std::move(col));
    }
    shapeOf_ = Loader.Get();
    shapeKey_ = KeyCol.Get();
  }
  lua_createtable(L, 0, static_cast<int>(shape_.size()));
  for (const auto& col : shape_) {
    const std::string& name = col->Name();
    lua_pushlstring(L, name.data(), name.size());
    Export2Lua::PushCSVValue(L, col.Get(), row);
    lua_rawset(L, -3);
  }
}

}  // namespace OvyraExtend
