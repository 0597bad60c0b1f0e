#pragma once
// The engine layer's registration lists.
#include "script_bridge/KorvalithBind.h"

namespace Korvalith {

// Engine classes, engine UI classes and the tweening classes.
struct BindOvyra {
  static std::vector<BindFunction> GetBindList();
};
struct BindOvyraUI {
  static std::vector<BindFunction> GetBindList();
};
struct BindDll {
  static std::vector<BindFunction> GetBindList();
};

// Registry descriptors of the UI toolkit's bases that the engine UI list registers.
struct EngineUI {
  static const OvyraEngine::Type* Mask();
  static const OvyraEngine::Type* MaskableGraphic();
  static const OvyraEngine::Type* BaseMeshEffect();
  static const OvyraEngine::Type* Shadow();
};

// Files the three lists under their names ("Korvalith.BindOvyra", ...) with the registry.
void RegisterEngineBindLists();

}  // namespace Korvalith
