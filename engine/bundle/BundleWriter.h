#pragma once
// Builds asset bundle files (docs/formats/assetbundle.md); used by the bundle tool and tests.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AssetBundle.h"

namespace OvyraEngine {

class BundleWriter {
 public:
  // Answers the entry's index, which sub-assets give as their parent.
  int Add(BundleAssetKind kind, std::string name, std::vector<uint8_t> payload, int parent = -1,
          bool compress = false);
  int Add(BundleAssetKind kind, std::string name, const std::string& payload, int parent = -1, bool compress = false) {
    return Add(kind, std::move(name), std::vector<uint8_t>(payload.begin(), payload.end()), parent, compress);
  }
  std::vector<uint8_t> Build() const;

 private:
  struct Item {
    BundleEntry e;
    std::vector<uint8_t> stored;
  };
  std::vector<Item> items_;
};

}  // namespace OvyraEngine
