#pragma once
// Common ground of the table providers: each named table is read through the hub and kept
// as its parsed document until the provider's own records are built from it.
#include <map>
#include <string>
#include <vector>

#include "framework/IBaseProvider.h"
#include "interop/CSVDocument.h"

namespace OvyraExtend {

class TableProvider : public IBaseProvider {
 public:
  void Load() override;
  void Build() override {}
  // The table loaded under that name, null when it is not one of this provider's.
  OvyraEngine::Ref<CSVDocument> GetTable(const std::string& name) const;
  const std::vector<std::string>& TableNames() const { return names_; }

 protected:
  explicit TableProvider(std::vector<std::string> names) : names_(std::move(names)) {}
  // Reads one table; throws "load {name} failure" when the hub has none for it.
  OvyraEngine::Ref<CSVDocument> LoadTable(const std::string& name, bool cache = false);
  virtual bool CacheTable(const std::string&) const { return false; }

  std::vector<std::string> names_;
  std::map<std::string, OvyraEngine::Ref<CSVDocument>> tables_;
};

#define OVYRA_TABLE_PROVIDER(Name, ...)                              \
  class Name : public TableProvider {                                \
   public:                                                           \
    Name() : TableProvider({__VA_ARGS__}) {}                         \
  };

}  // namespace OvyraExtend
