#pragma once
// A configuration table handed to scripts as an object: the parsed document, kept for as
// long as the script holds the object, with the key lookups made when it was loaded.
// Scripts may write every field, so a row read checks that the fields still fit together.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/Object.h"
#include "engine/core/Type.h"
#include "interop/CSVDocument.h"
#include "script_bridge/LuaDLL.h"

namespace OvyraExtend {

class LuaCSVObject final : public OvyraEngine::Object {
  OVYRA_TYPE(LuaCSVObject)
 public:
  using DoubleKeyMap = OvyraEngine::Dictionary<double, int32_t>;
  using StringKeyMap = OvyraEngine::Dictionary<std::string, int32_t>;

  std::optional<std::string> Name;
  OvyraEngine::Ref<CSVDocument::Column> KeyCol;
  OvyraEngine::Ref<CSVDocument> Loader;
  OvyraEngine::Ref<CSVDocument::CSVKeyIndexer> Indexer;
  OvyraEngine::Ref<DoubleKeyMap> DoubleKeys = OvyraEngine::MakeRef<DoubleKeyMap>();
  OvyraEngine::Ref<StringKeyMap> StringKeys = OvyraEngine::MakeRef<StringKeyMap>();
  // A table of column name -> cell for the row (key and commented columns left out), or nil.
  void PushRow(lua_State* L, int32_t row) const;

 private:
  // The columns a row table holds, fetched once for the Loader and KeyCol they were made for.
  mutable std::vector<OvyraEngine::Ref<CSVDocument::Column>> shape_;
  mutable const CSVDocument* shapeOf_ = nullptr;
  mutable const CSVDocument::Column* shapeKey_ = nullptr;
};

}  // namespace OvyraExtend
