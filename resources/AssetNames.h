#pragma once
// Names that scripts and data hand over for package paths (icons, sounds, animations, bundle
// assets) must stay inside the package: no "..", no backslash, no NUL, no leading "/".
#include <string_view>

namespace OvyraExtend {

// Logs "<what> name refused: <name>" and answers false for a name that could leave the package.
bool IsSafeAssetPath(std::string_view name, std::string_view what);

}  // namespace OvyraExtend
