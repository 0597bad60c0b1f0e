/*
 * Loads the named tables through DataManager and keeps each parsed document under its name for
 * lookup; the first table that cannot be read ends the load with an exception.
 */
#include "framework/TableProvider.h"

#include "framework/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace OvyraExtend {

using OvyraEngine::Format;
using OvyraEngine::Ref;

void TableProvider::Load() {
  for (const auto& name : names_) LoadTable(name, CacheTable(name));
}

Ref<CSVDocument> TableProvider::LoadTable(const std::string& name, bool cache) {
  auto doc = DataManager::GetCSVLoader(name, cache);
  if (!doc) throw OvyraEngine::Exception(Format("load {0} failure", name));
  // Stored only after the check, so a failed reload keeps the earlier document.
  tables_[name] = doc;
  return doc;
}

Ref<CSVDocument> TableProvider::GetTable(const std::string& name) const {
  auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second;
}

}  // namespace OvyraExtend
