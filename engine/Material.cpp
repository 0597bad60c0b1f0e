#include "engine/Material.h"

#include <mutex>
#include <unordered_map>

namespace OvyraEngine {

OVYRA_TYPE_IMPL(Shader, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)
OVYRA_TYPE_IMPL(Material, EngineObject, "OvyraEngine", kEngineModule, kTypeNone)

Ref<Shader> Shader::Find(std::string_view name) {
  static std::mutex mu;
  static std::unordered_map<std::string, Ref<Shader>> shaders;
  std::lock_guard lk(mu);
  Ref<Shader>& s = shaders[std::string(name)];
  if (!Alive(s)) s = MakeRef<Shader>(std::string(name));
  return s;
}

Material::Material(Shader* shader) : shader_(shader) {
  SetName(shader ? shader->name() : std::string());
}

Material::Material(const Material& source)
    : EngineObject(),
      shader_(source.shader_),
      floats_(source.floats_),
      textures_(source.textures_),
      vectors_(source.vectors_),
      keywords_(source.keywords_) {
  SetName(source.name());
}

float Material::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(std::string_view name) const {
  return floats_.find(name) != floats_.end() || textures_.find(name) != textures_.end();
}

Texture2D* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.Get();
}

void Material::DisableKeyword(std::string_view k) {
  auto it = keywords_.find(k);
  if (it != keywords_.end()) keywords_.erase(it);
}

}  // namespace OvyraEngine
