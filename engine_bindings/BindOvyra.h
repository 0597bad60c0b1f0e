#pragma once
// The engine layer's registration lists.
#include <span>
#include <string>

#include "script_bridge/BindKit.h"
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

// Rows that the game adds to engine classes it extends, by the classes' script names
// ("OvyraEngine.Transform"): the composition files them before the lists run, and each such
// class registers them after its own instance methods, so that its subclasses inherit them.
// The rows must outlive every registration.
struct EngineExtensions {
  static void Set(const std::string& scriptName, std::span<const Kit::MemberDecl> rows);
  static std::span<const Kit::MemberDecl> Of(const std::string& scriptName);
};

// Files the three lists under their names ("Korvalith.BindOvyra", ...) with the registry.
void RegisterEngineBindLists();

}  // namespace Korvalith
