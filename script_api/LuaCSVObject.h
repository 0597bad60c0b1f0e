#pragma once
// A configuration table handed to scripts as an object: the parsed document, kept for as
// long as the script holds the object, with the key lookups made when it was loaded.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "interop/CSVDocument.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

class LuaCSVObject final : public OvyraEngine::Object {
  OVYRA_TYPE(LuaCSVObject)
 public:
  std::string Name;
  OvyraEngine::Ref<CSVDocument::Column> KeyCol;
  OvyraEngine::Ref<CSVDocument> Loader;
  OvyraEngine::Ref<CSVDocument::CSVKeyIndexer> Indexer;
  std::map<double, int32_t> DoubleKeys;
  std::map<std::string, int32_t> StringKeys;
  // A table of column name -> cell for the row (key and commented columns left out), or nil.
  void PushRow(lua_State* L, int32_t row) const;

 private:
  // The columns a row table holds, fetched once for the Loader and KeyCol they were made for.
  mutable std::vector<OvyraEngine::Ref<CSVDocument::Column>> shape_;
  mutable const CSVDocument* shapeOf_ = nullptr;
  mutable const CSVDocument::Column* shapeKey_ = nullptr;
};

}  // namespace OvyraExtend
