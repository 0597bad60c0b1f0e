/*
 * Checks a package path by plain text search and logs each refusal; "icons/a..b" is refused as
 * well, while an empty name passes.
 */
#include "resources/AssetNames.h"

#include <string>

#include "engine/core/Log.h"

namespace OvyraExtend {

bool IsSafeAssetPath(std::string_view name, std::string_view what) {
  const bool bad = name.find("..") != std::string_view::npos || name.find('\\') != std::string_view::npos ||
                   name.find('\0') != std::string_view::npos || (!name.empty() && name.front() == '/');
  if (bad) OvyraEngine::Debug::LogError(std::string(what) + " name refused: " + std::string(name));
  return !bad;
}

}  // namespace OvyraExtend
