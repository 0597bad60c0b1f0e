#pragma once
// A family of configuration tables: Load reads them, Build post-processes once every
// provider has loaded. Both throw on a table that cannot be read.
namespace OvyraExtend {

class IBaseProvider {
 public:
  virtual ~IBaseProvider() = default;
  virtual void Load() = 0;
  virtual void Build() = 0;
};

}  // namespace OvyraExtend
