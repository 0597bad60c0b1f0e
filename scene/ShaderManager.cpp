#include "scene/ShaderManager.h"

#include <sstream>

#include "engine/Resources.h"

namespace OvyraExtend {

using namespace OvyraEngine;

Routine ShaderManager::LoadShaders() {
  if (Ref<TextAsset> list = Resources::Load<TextAsset>("ShaderList")) {
    std::istringstream in(list->text());
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty()) shaders_.emplace(line, static_cast<int>(shaders_.size()));
    }
    Resources::UnloadAsset(list.Get());
  }
  co_await NextFrame();  // warming spreads over a frame like the real lists
}

OVYRA_TYPE_IMPL(ShaderManager, Manager, "", OvyraEngine::kGameModule, OvyraEngine::kTypeNone)

}  // namespace OvyraExtend
