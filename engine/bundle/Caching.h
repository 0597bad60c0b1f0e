#pragma once
// The engine's cache of downloaded bundles. Headless, it stores nothing itself; its settings
// are kept so that start-up and the tests see what the client chose.
namespace OvyraEngine {

class Caching {
 public:
  // Whether bundles are stored compressed in the cache; the client switches it off at start.
  static inline bool compressionEnabled = true;
};

}  // namespace OvyraEngine
