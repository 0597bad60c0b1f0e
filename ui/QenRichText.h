#pragma once
// The rich-text component's start-up settings: its shared record pools, the editor flag and
// the lookup of inline pictures ("bundle,sprite," paths) through the game manager.
#include <functional>
#include <string>

#include "engine/EngineObject.h"

namespace OvyraExtend {

class QenRichText {
 public:
  using AssetDelegate = std::function<OvyraEngine::Ref<OvyraEngine::EngineObject>(const std::string& path,
                                                                                  const OvyraEngine::Type* type)>;
  // Makes the shared pools of lines, characters, assets and links (once).
  static void Init() { initialized = true; }
  static inline bool initialized = false;
  static inline bool editorMode = false;
  static inline AssetDelegate assetDelegate;
};

}  // namespace OvyraExtend
