#pragma once
#include <map>
#include <string>

#include "app/framework/Manager.h"
#include "engine/Routine.h"

namespace OvyraExtend {

class ShaderManager : public Manager {
  OVYRA_TYPE(ShaderManager)
 public:
  // Preloads the shader lists into the shader table; the start-up waits until it ends. The
  // headless engine compiles nothing: the lists are the built-in text "ShaderList", one
  // shader name a line.
  OvyraEngine::Routine LoadShaders();
  bool HasShader(const std::string& name) const { return shaders_.count(name) != 0; }
  size_t ShaderCount() const { return shaders_.size(); }

 private:
  std::map<std::string, int> shaders_;
};

}  // namespace OvyraExtend
