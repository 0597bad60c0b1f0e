#pragma once
// The engine layer's registration lists.
#include "script_bridge/KorvalithBind.h"

namespace Korvalith {

// Engine classes, engine UI classes, tweening classes (the engine layer has none).
struct BindOvyra {
  static std::vector<BindFunction> GetBindList();
};
struct BindOvyraUI {
  static std::vector<BindFunction> GetBindList();
};
struct BindDll {
  static std::vector<BindFunction> GetBindList();
};

// Files the three lists under their names ("Korvalith.BindOvyra", ...) with the registry.
void RegisterEngineBindLists();

}  // namespace Korvalith
